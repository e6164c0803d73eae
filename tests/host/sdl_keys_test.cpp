/*
 * Checks how SDL key presses and typed UTF-8 text turn into the game's key events and the window's
 * own commands. One table drives translateKeyDown, where a press gives a key, a command or
 * neither. Letters and the space give neither there, because their characters arrive through
 * translateText instead. The second test turns the events from translateText back into a byte
 * string, so that it can be compared with the expected code page 437 bytes.
 */
#include "host/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolumbra {
namespace {

// An unknown scancode is looked up from the key code in SDL's current keymap. The table's {} is
// zero, which is SDL_SCANCODE_UNKNOWN, so those rows take the lookup too. The rows for keypad
// digits and the point name their scancode and do not depend on it.
SDL_Keysym keysym(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, Uint16 mod = 0) {
    SDL_Keysym result{};
    result.sym = sym;
    result.scancode = scancode == SDL_SCANCODE_UNKNOWN ? SDL_GetScancodeFromKey(sym) : scancode;
    result.mod = mod;
    return result;
}

TEST(TranslateKeyDown, GivesTheGameItsKeysAndKeepsTheWindowsOwn) {
    struct Case {
        const char* what;
        SDL_Keysym pressed;
        std::optional<KeyEvent> key;
        // Expected true only for keypad keys with a navigation meaning, such as 8 for up; keypad 5
        // and keypad Enter expect false.
        bool unlessTextFollows;
        WindowCommand command;
    };
    // The character stays 0 for keys such as the arrows, so the comparison below also checks that
    // they carry no character code.
    const auto key = [](Key k, std::uint8_t c = 0) { return std::optional(KeyEvent{k, c}); };
    const std::optional<KeyEvent> none;
    const Case cases[] = {
        {"up", keysym(SDLK_UP), key(Key::up), false, WindowCommand::none},
        {"shifted right", keysym(SDLK_RIGHT, {}, KMOD_LSHIFT), key(Key::right), false,
         WindowCommand::none},
        {"page down", keysym(SDLK_PAGEDOWN), key(Key::pageDown), false, WindowCommand::none},
        {"delete", keysym(SDLK_DELETE), key(Key::del), false, WindowCommand::none},
        {"F1", keysym(SDLK_F1), key(Key::f1), false, WindowCommand::none},
        {"F10", keysym(SDLK_F10), key(Key::f10), false, WindowCommand::none},
        {"Enter", keysym(SDLK_RETURN), key(Key::character, 13), false, WindowCommand::none},
        {"keypad Enter", keysym(SDLK_KP_ENTER), key(Key::character, 13), false,
         WindowCommand::none},
        {"Esc", keysym(SDLK_ESCAPE), key(Key::character, 27), false, WindowCommand::none},
        {"Backspace", keysym(SDLK_BACKSPACE), key(Key::character, 8), false, WindowCommand::none},
        {"Tab", keysym(SDLK_TAB), key(Key::character, 9), false, WindowCommand::none},
        {"keypad 8", keysym(SDLK_KP_8, SDL_SCANCODE_KP_8), key(Key::up), true, WindowCommand::none},
        {"keypad 1 with Num Lock", keysym(SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NUM), key(Key::end),
         true, WindowCommand::none},
        {"keypad point", keysym(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD), key(Key::del), true,
         WindowCommand::none},
        {"keypad 5 has no second meaning", keysym(SDLK_KP_5, SDL_SCANCODE_KP_5), none, false,
         WindowCommand::none},
        {"a letter comes as text", keysym(SDLK_a), none, false, WindowCommand::none},
        {"space comes as text", keysym(SDLK_SPACE), none, false, WindowCommand::none},
        {"F11", keysym(SDLK_F11), none, false, WindowCommand::toggleFullScreen},
        {"Alt+Enter", keysym(SDLK_RETURN, {}, KMOD_LALT), none, false,
         WindowCommand::toggleFullScreen},
        {"Alt Gr+keypad Enter", keysym(SDLK_KP_ENTER, {}, KMOD_RALT), none, false,
         WindowCommand::toggleFullScreen},
        {"F12", keysym(SDLK_F12), none, false, WindowCommand::saveScreenshot},
        {"Alt+F12", keysym(SDLK_F12, {}, KMOD_LALT), none, false, WindowCommand::toggleCapture},
        {"Ctrl+Q", keysym(SDLK_q, {}, KMOD_LCTRL), none, false, WindowCommand::quit},
        {"right Ctrl+Q", keysym(SDLK_q, {}, KMOD_RCTRL), none, false, WindowCommand::quit},
        {"Q alone comes as text", keysym(SDLK_q), none, false, WindowCommand::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyDown got = translateKeyDown(c.pressed);
        // Ends the test at the first mismatch, since the lines below dereference both optionals
        // after testing only the expected one.
        ASSERT_EQ(got.key.has_value(), c.key.has_value());
        if (c.key) {
            EXPECT_EQ(got.key->key, c.key->key);
            EXPECT_EQ(got.key->character, c.key->character);
        }
        EXPECT_EQ(got.unlessTextFollows, c.unlessTextFollows);
        EXPECT_EQ(got.command, c.command);
    }
}

std::string typed(std::string_view utf8, SDL_Keymod modifiers = KMOD_NONE) {
    std::string bytes;
    for (const KeyEvent& key : translateText(utf8, modifiers)) {
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_EQ(key.key, Key::character);
        bytes.push_back(static_cast<char>(key.character));
    }
    return bytes;
}

TEST(TranslateText, TypesCodePage437AndDropsWhatItLacks) {
    EXPECT_EQ(typed("Jn 4"), "Jn 4");
    // Each of these letters is two bytes in UTF-8 and one in code page 437: 14 bytes go in and 7
    // come out.
    EXPECT_EQ(typed("äöüÄÖÜß"), "\x84\x94\x81\x8E\x99\x9A\xE1");
    EXPECT_EQ(typed("a€b"), "ab") << "the euro sign has no code";
    // Tab already gives character 9 in translateKeyDown, so passing it on here as well would type
    // it twice.
    EXPECT_EQ(typed("\x7F\tx"), "x") << "control characters come from their keys";
    EXPECT_EQ(typed("x", KMOD_LALT), "");
    EXPECT_EQ(typed("@", KMOD_RALT), "@") << "Alt Gr types characters";
}

}  // namespace
}  // namespace kolumbra
