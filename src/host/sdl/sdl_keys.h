#pragma once

#include <SDL2/SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace kolumbra {

// What the window does itself with a key instead of passing it to the game.
enum class WindowCommand : std::uint8_t {
    none,
    toggleFullScreen,
    saveScreenshot,
    toggleCapture,
    quit
};

struct KeyDown {
    std::optional<KeyEvent> key;  // for the game
    // A keypad key types its digit when Num Lock is on and moves the cursor when it is off.
    // Which it was shows only in whether text follows, so the key is held back until then.
    bool unlessTextFollows = false;
    WindowCommand command = WindowCommand::none;
};

// A pressed key, as far as it is not a printable character: those come as text, so that the
// keyboard layout, dead keys and the input method apply.
KeyDown translateKeyDown(const SDL_Keysym& keysym);

// The characters of a text input event in code page 437; characters it lacks are dropped, and
// so are all while the left Alt key is held (Alt with a letter typed no letter on the original
// machine; Alt Gr, which types characters, is the right one).
std::vector<KeyEvent> translateText(std::string_view utf8, SDL_Keymod modifiers);

}  // namespace kolumbra
