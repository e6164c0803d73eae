/*
 * Sorts key presses into window commands, keys for the game and presses left to text input, and
 * turns the text itself into characters. translateKeyDown tries window commands first, then
 * function keys, the keypad and the other named keys; the first match wins. A press that matches
 * nothing gives an empty KeyDown, and its character, if it has one, comes through translateText.
 * Nothing is remembered between calls, so the caller has to match a held-back keypad key with the
 * text after it.
 */
#include "host/sdl/sdl_keys.h"

#include "host/input/typed_text.h"
#include "platform/key_codes.h"

namespace kolumbra {

namespace {

KeyEvent special(Key key) {
    return {key, 0};
}
KeyEvent character(std::uint8_t code) {
    return {Key::character, code};
}

// The keypad's second meaning, which it has while Num Lock is off.
std::optional<KeyEvent> keypadNavigation(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_KP_8:
            return special(Key::up);
        case SDL_SCANCODE_KP_2:
            return special(Key::down);
        case SDL_SCANCODE_KP_4:
            return special(Key::left);
        case SDL_SCANCODE_KP_6:
            return special(Key::right);
        case SDL_SCANCODE_KP_7:
            return special(Key::home);
        case SDL_SCANCODE_KP_1:
            return special(Key::end);
        case SDL_SCANCODE_KP_9:
            return special(Key::pageUp);
        case SDL_SCANCODE_KP_3:
            return special(Key::pageDown);
        case SDL_SCANCODE_KP_0:
            return special(Key::insert);
        case SDL_SCANCODE_KP_PERIOD:
            return special(Key::del);
        default:
            return std::nullopt;
    }
}

}  // namespace

KeyDown translateKeyDown(const SDL_Keysym& keysym) {
    // Either Alt key counts here, while translateText looks at the left one alone.
    const bool alt = (keysym.mod & KMOD_ALT) != 0;
    const bool enter = keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER;
    // Tested before the switch below, which would otherwise hand the Enter of Alt+Enter to the
    // game as a character.
    if ((alt && enter) || keysym.sym == SDLK_F11) {
        return {std::nullopt, false, WindowCommand::toggleFullScreen};
    }
    if (keysym.sym == SDLK_F12) {
        return {std::nullopt, false,
                alt ? WindowCommand::toggleCapture : WindowCommand::saveScreenshot};
    }
    // Ctrl with a letter types no text, so the Q reaches the game neither way.
    if ((keysym.mod & KMOD_CTRL) != 0 && keysym.sym == SDLK_q) {
        return {std::nullopt, false, WindowCommand::quit};
    }
    // Counts on F1 to F10 being consecutive both in SDL and in Key: F3 is SDLK_F1 + 2 and so
    // becomes Key::f1 + 2.
    if (keysym.sym >= SDLK_F1 && keysym.sym <= SDLK_F10) {
        return {special(static_cast<Key>(static_cast<int>(Key::f1) + (keysym.sym - SDLK_F1))),
                false, WindowCommand::none};
    }
    // The scancode is the same with Num Lock on or off, so the key is marked as provisional.
    // Keypad 5 has no entry and ends as an empty KeyDown.
    if (auto key = keypadNavigation(keysym.scancode)) {
        return {key, true, WindowCommand::none};
    }
    switch (keysym.sym) {
        case SDLK_UP:
            return {special(Key::up)};
        case SDLK_DOWN:
            return {special(Key::down)};
        case SDLK_LEFT:
            return {special(Key::left)};
        case SDLK_RIGHT:
            return {special(Key::right)};
        case SDLK_HOME:
            return {special(Key::home)};
        case SDLK_END:
            return {special(Key::end)};
        case SDLK_PAGEUP:
            return {special(Key::pageUp)};
        case SDLK_PAGEDOWN:
            return {special(Key::pageDown)};
        case SDLK_INSERT:
            return {special(Key::insert)};
        case SDLK_DELETE:
            return {special(Key::del)};
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return {character(keyCodes::enter)};
        case SDLK_ESCAPE:
            return {character(keyCodes::escape)};
        case SDLK_BACKSPACE:
            return {character(keyCodes::backspace)};
        case SDLK_TAB:
            return {character(keyCodes::tab)};
        default:
            return {};
    }
}

std::vector<KeyEvent> translateText(std::string_view utf8, SDL_Keymod modifiers) {
    if ((modifiers & KMOD_LALT) != 0) {
        return {};
    }
    return typedCharacters(utf8);
}

}  // namespace kolumbra
