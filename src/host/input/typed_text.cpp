#include "host/input/typed_text.h"

#include <cstddef>
#include <string>

#include "platform/cp437.h"
#include "platform/failure.h"

namespace kolumbra {

std::vector<KeyEvent> typedCharacters(std::string_view utf8) {
    std::vector<KeyEvent> keys;
    for (std::size_t at = 0; at < utf8.size();) {
        // One UTF-8 character: a lead byte and the continuation bytes after it.
        std::size_t end = at + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0U) == 0x80U) {
            ++end;
        }
        const std::string_view one = utf8.substr(at, end - at);
        at = end;
        if (static_cast<unsigned char>(one.front()) < 0x20) {
            continue;
        }
        try {
            const std::string code = toCp437(one);
            keys.push_back({Key::character, static_cast<std::uint8_t>(code.front())});
        } catch (const Failure&) {
            // not in code page 437
        }
    }
    return keys;
}

}  // namespace kolumbra
