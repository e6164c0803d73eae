/*
 * A key is tried as the page's own command, then as a named key, then as one typed character; what
 * fits none of these comes back empty and stays with the browser.
 */
#include "host/input/page_keys.h"

#include <algorithm>

#include "host/input/named_keys.h"
#include "host/input/typed_text.h"
#include "platform/key_codes.h"

namespace kolumbra {

namespace {

// The browser's names of keys besides those it shares with scripts.
constexpr NamedKey namedKeys[] = {
    {"ArrowUp", {Key::up, 0}},
    {"ArrowDown", {Key::down, 0}},
    {"ArrowLeft", {Key::left, 0}},
    {"ArrowRight", {Key::right, 0}},
    {"Escape", {Key::character, keyCodes::escape}},
};

bool oneCharacter(std::string_view utf8) {
    // Every byte after the first must be a UTF-8 continuation byte: "é" (C3 A9) passes, while a
    // key's name such as "Shift" fails and is not typed as text.
    return !utf8.empty() && std::none_of(utf8.begin() + 1, utf8.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
    });
}

}  // namespace

PageKeyDown translateDomKey(std::string_view key, KeyModifiers modifiers) {
    if (key == "Enter" && modifiers.alt && !modifiers.ctrl) {
        return {std::nullopt, PageCommand::toggleFullScreen};
    }
    // F11 and F12 are the browser's.
    if (const auto game = keyNamed(key, namedKeys)) {
        // Names are looked up before the modifiers are tested, so Ctrl with an arrow still reaches
        // the game.
        return {game};
    }
    const bool altGr = modifiers.ctrl && modifiers.alt;
    if (!oneCharacter(key) || modifiers.meta || (!altGr && (modifiers.alt || modifiers.ctrl))) {
        return {};
    }
    const auto typed = typedCharacters(key);
    // Empty for a character that code page 437 lacks, such as the euro sign.
    if (typed.empty()) {
        return {};
    }
    return {typed.front()};
}

}  // namespace kolumbra
