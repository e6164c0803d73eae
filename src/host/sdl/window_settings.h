#pragma once

namespace kolumbra {

// How the window opens, as the player asked on the command line.
struct WindowSettings {
    static constexpr int smallestWidth_px = 160;
    static constexpr int smallestHeight_px = 120;
    // An 8K display: a larger window would take its gigabyte of memory for pixels nobody sees.
    static constexpr int largestWidth_px = 7680;
    static constexpr int largestHeight_px = 4320;

    bool fullScreen = false;
    // 0 x 0: the 4:3 size that fits the screen, at most 1280 x 960.
    int width_px = 0;
    int height_px = 0;
    bool mute = false;  // no audio device at all
};

}  // namespace kolumbra
