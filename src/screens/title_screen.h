#pragma once

namespace kolumbra {

// The title screen with its buttons "Anleitung", "Programm-Info" and "Start". Returns when
// "Start" is activated, with page 0 all attribute 0, the default palette and foreground 0.
void showTitleScreen();

}  // namespace kolumbra
