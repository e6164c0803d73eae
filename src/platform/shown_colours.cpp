#include "platform/shown_colours.h"

#include <algorithm>

namespace kolumbra {

namespace {

constexpr ShownColours egaColours() {
    ShownColours shown;
    for (std::uint32_t colour = 0; colour < shown.rgb.size(); ++colour) {
        // Each channel has a two-thirds and a one-third intensity bit.
        const auto channel = [colour](std::uint32_t twoThirdsBit, std::uint32_t oneThirdBit) {
            return ((colour & twoThirdsBit) != 0 ? 0xAAU : 0U) +
                   ((colour & oneThirdBit) != 0 ? 0x55U : 0U);
        };
        shown.rgb[colour] = (channel(4, 32) << 16U) | (channel(2, 16) << 8U) | channel(1, 8);
    }
    return shown;
}

// The EGA's colours with the player's green made a light yellow-green and its rim lighter
// still. With red, green or blue cones missing (simulated), the EGA's green and red stones
// become two olives of one hue; these stay far apart in lightness, and from the blue board
// and the grey holes, whichever cones are missing. The computer's red is the EGA's.
constexpr ShownColours colourBlindColours() {
    constexpr int green = 2;
    constexpr int lightGreen = 58;
    ShownColours shown = egaColours();
    shown.rgb[green] = 0x99FF33;
    shown.rgb[lightGreen] = 0xCCFF99;
    return shown;
}

constexpr HostPalette palettes[] = {
    {"ega", egaColours()},
    {"colour-blind", colourBlindColours()},
};

}  // namespace

std::span<const HostPalette> hostPalettes() {
    return palettes;
}

const ShownColours& egaShownColours() {
    return palettes[0].colours;
}

const HostPalette* hostPaletteNamed(std::string_view name) {
    const auto found =
        std::find_if(std::begin(palettes), std::end(palettes),
                     [name](const HostPalette& palette) { return palette.name == name; });
    return found == std::end(palettes) ? nullptr : found;
}

std::string hostPaletteNames() {
    std::string names;
    for (std::size_t i = 0; i < std::size(palettes); ++i) {
        names += std::string(i == 0                         ? ""
                             : i + 1 == std::size(palettes) ? " or "
                                                            : ", ") +
                 std::string(palettes[i].name);
    }
    return names;
}

}  // namespace kolumbra
