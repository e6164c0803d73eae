/*
 * Both functions make outside bytes fit for a message: printable() escapes byte by byte and limits
 * the input bytes taken, and printablePath() applies it to a path's two ends.
 */
#include "host/system/printable.h"

#include <algorithm>

namespace kolumbra {

std::string printable(std::string_view bytes, std::size_t most) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(std::min(bytes.size(), most));
    for (const char c : bytes.substr(0, most)) {
        // Unsigned, since a signed char from 0x80 up would give a negative index below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            text += "\\x";
            text += hexDigits[byte >> 4U];
            text += hexDigits[byte & 0xFU];
        }
    }
    if (bytes.size() > most) {
        text += "...";
    }
    return text;
}

std::string printablePath(std::string_view path) {
    constexpr std::size_t kept = 60;  // of each end
    // 123 bytes stay whole; 124 printable ones become 60 + 3 + 60 = 123 characters.
    if (path.size() <= 2 * kept + 3) {
        return printable(path);
    }
    return printable(path.substr(0, kept)) + "..." + printable(path.substr(path.size() - kept));
}

}  // namespace kolumbra
