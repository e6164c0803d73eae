#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host.h"

namespace kolumbra {

// What the page does itself with a key instead of passing it to the game.
enum class PageCommand : std::uint8_t { none, toggleFullScreen };

struct KeyModifiers {
    bool alt = false;
    bool ctrl = false;
    bool meta = false;
};

struct PageKeyDown {
    std::optional<KeyEvent> key;  // for the game
    PageCommand command = PageCommand::none;
    // A key the page acts on is kept from the browser, which would scroll or act on it too.
    bool keptFromBrowser() const { return key.has_value() || command != PageCommand::none; }
};

// A keydown as the window takes it, from the event's `key`: the name of a key ("ArrowUp",
// "Enter", "F1") or the character it types, which the keyboard layout and Num Lock have already
// decided. Characters typed with Ctrl or the Meta key are the browser's shortcuts, and with Alt
// alone they type nothing, as on the original machine; Ctrl with Alt is Alt Gr, which types
// them. Alt+Enter toggles full screen; F11 and F12 stay the browser's.
PageKeyDown translateDomKey(std::string_view key, KeyModifiers modifiers);

}  // namespace kolumbra
