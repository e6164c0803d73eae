#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kolumbra {

// How a host shows each of the EGA's 64 colours, as 0x00RRGGBB. The game's attributes and its
// palette stay as they are: only the picture a host is given changes, so a recording, a state
// or a golden run is the same in every palette.
struct ShownColours {
    std::array<std::uint32_t, 64> rgb{};
    friend bool operator==(const ShownColours&, const ShownColours&) = default;
};

// A palette a player chooses by its name (--palette, the page's setting).
struct HostPalette {
    std::string_view name;
    ShownColours colours;
};

// Every palette; the first, the EGA's own colours, is the default.
std::span<const HostPalette> hostPalettes();
const ShownColours& egaShownColours();
// The palette of that name, or none.
const HostPalette* hostPaletteNamed(std::string_view name);
// The names, as "ega or colour-blind", for messages.
std::string hostPaletteNames();

}  // namespace kolumbra
