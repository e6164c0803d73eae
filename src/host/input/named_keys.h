#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "platform/host.h"
#include "platform/key_codes.h"

namespace kolumbra {

// A key by the name a script or a browser gives it.
struct NamedKey {
    std::string_view name;
    KeyEvent key;
};

// The keys that scripts and browsers name alike: the editing keys, Enter, Tab, Backspace and F1
// to F10.
inline constexpr NamedKey sharedKeys[] = {
    {"Home", {Key::home, 0}},
    {"End", {Key::end, 0}},
    {"PageUp", {Key::pageUp, 0}},
    {"PageDown", {Key::pageDown, 0}},
    {"Insert", {Key::insert, 0}},
    {"Delete", {Key::del, 0}},
    {"Enter", {Key::character, keyCodes::enter}},
    {"Tab", {Key::character, keyCodes::tab}},
    {"Backspace", {Key::character, keyCodes::backspace}},
    {"F1", {Key::f1, 0}},
    {"F2", {Key::f2, 0}},
    {"F3", {Key::f3, 0}},
    {"F4", {Key::f4, 0}},
    {"F5", {Key::f5, 0}},
    {"F6", {Key::f6, 0}},
    {"F7", {Key::f7, 0}},
    {"F8", {Key::f8, 0}},
    {"F9", {Key::f9, 0}},
    {"F10", {Key::f10, 0}},
};

// The first entry of the caller's own table, then of the shared keys, that `matches`.
inline const NamedKey* findNamedKey(std::span<const NamedKey> ownKeys, auto matches) {
    for (const std::span<const NamedKey> table : {ownKeys, std::span<const NamedKey>(sharedKeys)}) {
        for (const NamedKey& named : table) {
            if (matches(named)) {
                return &named;
            }
        }
    }
    return nullptr;
}

// The key of that name in the caller's own table or among the shared keys, if it is there.
inline std::optional<KeyEvent> keyNamed(std::string_view name, std::span<const NamedKey> ownKeys) {
    const NamedKey* found =
        findNamedKey(ownKeys, [name](const NamedKey& named) { return named.name == name; });
    return found ? std::optional(found->key) : std::nullopt;
}

// The name of that key in the caller's own table or among the shared keys, if it is there.
inline std::optional<std::string_view> nameOfKey(const KeyEvent& key,
                                                 std::span<const NamedKey> ownKeys) {
    const NamedKey* found = findNamedKey(ownKeys, [&key](const NamedKey& named) {
        return named.key.key == key.key &&
               (key.key != Key::character || named.key.character == key.character);
    });
    return found ? std::optional(found->name) : std::nullopt;
}

}  // namespace kolumbra
