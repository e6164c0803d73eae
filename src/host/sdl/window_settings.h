#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "host/system/compiled_text.h"

namespace kolumbra {

// How the window opens, as the player asked on the command line.
struct WindowSettings {
    static constexpr int smallestWidth_px = 160;
    static constexpr int smallestHeight_px = 120;
    // An 8K display: a larger window would take its gigabyte of memory for pixels nobody sees.
    static constexpr int largestWidth_px = 7680;
    static constexpr int largestHeight_px = 4320;
    // The window opens at this size when the screen has room for it.
    static constexpr int preferredWidth_px = 1280;
    static constexpr int preferredHeight_px = 960;

    bool fullScreen = false;
    // 0 x 0: the 4:3 size that fits the screen, at most the preferred size.
    int width_px = 0;
    int height_px = 0;
    bool mute = false;  // no audio device at all
    // F12 saves the frame itself, 640 x 350, rather than the 4:3 picture the window shows.
    bool rawScreenshots = false;
};

// A window's size as WIDTHxHEIGHT.
constexpr CompiledText sizeText(int width_px, int height_px) {
    return decimal(width_px) + "x" + decimal(height_px);
}

// A window's size as sizeText writes it (the x may also be an X), within the sizes a window may
// have; none when the text is not one. The command line and the kept window's file read it so.
inline std::optional<std::pair<int, int>> readWindowSize(std::string_view text) {
    const auto side = [](std::string_view digits, int smallest, int largest) {
        int value = 0;
        const char* const last = digits.data() + digits.size();
        const auto [end, error] = std::from_chars(digits.data(), last, value);
        return !digits.empty() && error == std::errc{} && end == last && value >= smallest &&
                       value <= largest
                   ? std::optional<int>(value)
                   : std::nullopt;
    };
    const std::size_t cross = text.find_first_of("xX");
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = side(text.substr(0, cross), WindowSettings::smallestWidth_px,
                            WindowSettings::largestWidth_px);
    const auto height = side(text.substr(cross + 1), WindowSettings::smallestHeight_px,
                             WindowSettings::largestHeight_px);
    if (!width || !height) {
        return std::nullopt;
    }
    return std::pair{*width, *height};
}

// The sizes a window may have, as "from WxH to WxH", for the help and the messages.
constexpr CompiledText windowSizes() {
    return CompiledText("from ") +
           sizeText(WindowSettings::smallestWidth_px, WindowSettings::smallestHeight_px) + " to " +
           sizeText(WindowSettings::largestWidth_px, WindowSettings::largestHeight_px);
}

// How the window was left: full screen or not, and its size out of full screen. Kept from one
// window to the next.
struct WindowShape {
    bool fullScreen = false;
    int width_px = 0;
    int height_px = 0;
    bool operator==(const WindowShape&) const = default;
};

}  // namespace kolumbra
