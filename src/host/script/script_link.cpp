/*
 * Turns a script into a link fragment in three passes: tokensOf() writes the text, deflated()
 * compresses it and base64url() spells the bytes in characters a link can hold.
 */
#include "host/script/script_link.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "host/script/script.h"
#include "host/script/time_of_day_text.h"

namespace kolumbra {

namespace {

// The script's tokens, one space between each, from the start time on.
std::string tokensOf(std::span<const ScriptToken> script, double startOfDay_s) {
    std::string tokens = "time:" + timeOfDayText(startOfDay_s);
    for (const ScriptToken& token : script) {
        if (token.kind != ScriptToken::Kind::shot) {
            tokens += ' ' + tokenText(token);
        }
    }
    return tokens;
}

std::string deflated(const std::string& text) {
    z_stream stream{};
    // A negative value makes zlib leave out its header and checksum, and its size sets a 32 KiB
    // window.
    constexpr int rawWindowBits = -15;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, rawWindowBits, 9,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("kolumbra: --link: cannot compress the script");
    }
    // deflateBound gives room for the worst case, so one deflate call with Z_FINISH can take the
    // whole text.
    std::vector<unsigned char> out(deflateBound(&stream, text.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t size = stream.total_out;
    // Frees zlib's state before the result is checked, so that the throw below does not leak it.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("kolumbra: --link: cannot compress the script");
    }
    return {out.begin(), out.begin() + static_cast<long>(size)};
}

std::string base64url(const std::string& bytes) {
    constexpr std::string_view digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    unsigned bits = 0;
    int held = 0;
    for (const char byte : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended over the bits still held.
        bits = (bits << 8U) | static_cast<unsigned char>(byte);
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += digits[(bits >> static_cast<unsigned>(held)) & 63U];
        }
    }
    if (held > 0) {
        // Zeros fill up the last digit: the single byte 0x4D gives T from its first six bits, then
        // 01 becomes 010000, which is Q.
        text += digits[(bits << static_cast<unsigned>(6 - held)) & 63U];
    }
    return text;
}

}  // namespace

std::string scriptLinkFragment(std::span<const ScriptToken> script, double startOfDay_s) {
    return "#play=" + base64url(deflated(tokensOf(script, startOfDay_s)));
}

}  // namespace kolumbra
