/*
 * Runs browser key names with their modifiers through translateDomKey and checks both halves of
 * the answer, the key for the game and the command for the page. Where both are empty, the press
 * is left to the browser.
 */
#include "host/input/page_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace kolumbra {
namespace {

TEST(TranslateDomKey, GivesTheGameTheWindowsKeysAndLeavesTheBrowserItsShortcuts) {
    struct Case {
        const char* key;
        KeyModifiers modifiers;
        std::optional<KeyEvent> expected;
        PageCommand command = PageCommand::none;
    };
    // Keys that are not characters carry 0, and the loop compares that too.
    const auto game = [](Key k, std::uint8_t c = 0) { return std::optional(KeyEvent{k, c}); };
    const std::optional<KeyEvent> none;
    const KeyModifiers plain;
    const KeyModifiers alt{.alt = true};
    const KeyModifiers ctrl{.ctrl = true};
    // Browsers on Windows report AltGr as Alt and Ctrl together, so the pair must let a typed @
    // through although either one alone holds a letter back.
    const KeyModifiers altGr{.alt = true, .ctrl = true};
    const KeyModifiers meta{.meta = true};
    // F0 and F11 stand just outside the function keys taken, F1 to F10. The ä becomes 0x84, its
    // place in code page 437, which has no euro sign.
    const Case cases[] = {
        {"ArrowUp", plain, game(Key::up)},
        {"ArrowLeft", ctrl, game(Key::left)},
        {"PageDown", plain, game(Key::pageDown)},
        {"Delete", plain, game(Key::del)},
        {"F1", plain, game(Key::f1)},
        {"F10", plain, game(Key::f10)},
        {"F11", plain, none},
        {"F12", plain, none},
        {"F0", plain, none},
        {"Enter", plain, game(Key::character, 13)},
        {"Escape", plain, game(Key::character, 27)},
        {"Backspace", plain, game(Key::character, 8)},
        {"Tab", plain, game(Key::character, 9)},
        {" ", plain, game(Key::character, 32)},
        {"j", plain, game(Key::character, 'j')},
        {"N", plain, game(Key::character, 'N')},
        {"8", plain, game(Key::character, '8')},
        {"ä", plain, game(Key::character, 0x84)},
        {"@", altGr, game(Key::character, '@')},
        {"€", plain, none},
        {"j", alt, none},
        {"r", ctrl, none},
        {"c", meta, none},
        {"Shift", plain, none},
        {"Dead", plain, none},
        {"Unidentified", plain, none},
        {"", plain, none},
        {"Enter", alt, none, PageCommand::toggleFullScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const PageKeyDown got = translateDomKey(c.key, c.modifiers);
        // Stops the test on a mismatch, so that got.key holds a value wherever it is dereferenced
        // below.
        ASSERT_EQ(got.key.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(got.key->key, c.expected->key);
            EXPECT_EQ(got.key->character, c.expected->character);
        }
        // Checked without a key as well: Alt+Enter must switch the screen and not reach the game
        // as Enter.
        EXPECT_EQ(got.command, c.command);
    }
}

}  // namespace
}  // namespace kolumbra
