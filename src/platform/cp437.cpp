/*
 * Converts text between UTF-8 and code page 437, failing as a whole when a character has no byte
 * there.
 */
#include "platform/cp437.h"

#include "platform/failure.h"

namespace kolumbra {

std::string toCp437(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        // The loop header has no increment: decodeUtf8 moves `at` past the character it reads.
        const int byte = cp437detail::encode(cp437detail::decodeUtf8(utf8, at));
        if (byte < 0) {
            throw Failure("text has a character that code page 437 lacks");
        }
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

std::string fromCp437(std::string_view cp437) {
    std::string out;
    for (const char byte : cp437) {
        const char32_t code = cp437ToUnicode[static_cast<unsigned char>(byte)];
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            // Two bytes, such as U+00E9: 0xC0 | 3 gives C3, 0x80 | 0x29 gives A9.
            out.push_back(static_cast<char>(0xC0 | (code >> 6U)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3FU)));
        } else {
            // Three bytes, such as U+2588: E2 96 88.
            out.push_back(static_cast<char>(0xE0 | (code >> 12U)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6U) & 0x3FU)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3FU)));
        }
    }
    return out;
}

}  // namespace kolumbra
