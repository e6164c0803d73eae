#pragma once

#include <SDL2/SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace kolumbra {

// What the window does itself with a key instead of passing it to the game.
enum class WindowCommand : std::uint8_t { none, toggleFullScreen, saveScreenshot };

struct KeyDown {
    std::optional<KeyEvent> key;  // for the game
    WindowCommand command = WindowCommand::none;
};

// A pressed key, as far as it is not a printable character: those come as text, so that the
// keyboard layout, dead keys and the input method apply.
KeyDown translateKeyDown(const SDL_Keysym& keysym);

// The characters of a text input event in code page 437; characters it lacks are dropped.
std::vector<KeyEvent> translateText(std::string_view utf8);

}  // namespace kolumbra
