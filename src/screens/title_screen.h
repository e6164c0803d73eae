#pragma once

#include <array>

#include "screens/pixel_box.h"

namespace kolumbra {

// The two frames around each of the buttons 1-3 (at index 0-2); the outer one is white while
// its button is highlighted.
struct TitleButtonFrames {
    PixelBox inner;
    PixelBox outer;
};
inline constexpr std::array<TitleButtonFrames, 3> titleButtonFrames{{
    {{110, 165, 200, 185}, {108, 163, 202, 187}},
    {{250, 165, 400, 185}, {248, 163, 402, 187}},
    {{450, 165, 530, 185}, {448, 163, 532, 187}},
}};

// The title screen with its buttons "Anleitung", "Programm-Info" and "Start". Returns when
// "Start" is activated, with page 0 all attribute 0, the default palette and foreground 0.
void showTitleScreen();

}  // namespace kolumbra
