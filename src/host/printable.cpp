/*
 * Copies bytes 0x20 to 0x7E as they are and escapes the rest, so a newline becomes \x0A.
 */
#include "host/printable.h"

namespace kolumbra {

std::string printable(std::string_view bytes) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, 0xE9 would be negative and index hexDigits out of range.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            text += "\\x";
            text += hexDigits[byte >> 4U];
            text += hexDigits[byte & 0xFU];
        }
    }
    return text;
}

}  // namespace kolumbra
