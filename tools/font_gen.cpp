// Build-time tool: reads a PSF console font with a Unicode table and writes the 256 glyphs of
// code page 437 as a C++ source file, so that the game needs no font file at run time.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "platform/cp437.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Font {
    int glyphCount = 0;
    int height = 0;
    int bytesPerGlyph = 0;
    std::size_t glyphOffset = 0;
    std::map<char32_t, int> glyphOf;
};

std::uint32_t le32(const Bytes& data, std::size_t at) {
    return data.at(at) | (data.at(at + 1) << 8U) | (data.at(at + 2) << 16U) |
           (static_cast<std::uint32_t>(data.at(at + 3)) << 24U);
}

// PSF1: 2-byte magic, mode, height; 8 pixels wide; Unicode table of 16-bit entries.
Font readPsf1(const Bytes& data) {
    Font font;
    const int mode = data.at(2);
    font.height = data.at(3);
    font.bytesPerGlyph = font.height;
    font.glyphCount = (mode & 0x01) != 0 ? 512 : 256;
    font.glyphOffset = 4;
    std::size_t at = font.glyphOffset + static_cast<std::size_t>(font.glyphCount) * font.height;
    for (int glyph = 0; glyph < font.glyphCount && at + 1 < data.size(); ++glyph) {
        bool inSequence = false;
        for (;;) {
            const auto entry = static_cast<std::uint16_t>(data.at(at) | (data.at(at + 1) << 8U));
            at += 2;
            if (entry == 0xFFFF) {
                break;
            }
            if (entry == 0xFFFE) {
                inSequence = true;
            } else if (!inSequence) {
                font.glyphOf.emplace(entry, glyph);
            }
        }
    }
    return font;
}

// PSF2: 32-byte header; Unicode table of UTF-8 strings.
Font readPsf2(const Bytes& data) {
    Font font;
    font.glyphOffset = le32(data, 8);
    const std::uint32_t flags = le32(data, 12);
    font.glyphCount = static_cast<int>(le32(data, 16));
    font.bytesPerGlyph = static_cast<int>(le32(data, 20));
    font.height = static_cast<int>(le32(data, 24));
    if ((flags & 1U) == 0) {
        return font;
    }
    std::size_t at = font.glyphOffset + static_cast<std::size_t>(font.glyphCount) *
                                            static_cast<std::size_t>(font.bytesPerGlyph);
    for (int glyph = 0; glyph < font.glyphCount && at < data.size(); ++glyph) {
        bool inSequence = false;
        while (at < data.size() && data[at] != 0xFF) {
            if (data[at] == 0xFE) {
                inSequence = true;
                ++at;
                continue;
            }
            const std::string_view rest(reinterpret_cast<const char*>(&data[at]), data.size() - at);
            std::size_t used = 0;
            const char32_t code = kolumbra::cp437detail::decodeUtf8(rest, used);
            at += used;
            if (!inSequence) {
                font.glyphOf.emplace(code, glyph);
            }
        }
        ++at;
    }
    return font;
}

// The whole of a file, gzip-compressed or not.
Bytes readCompressed(const char* path) {
    Bytes data;
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) {
        return data;
    }
    std::array<std::uint8_t, 65536> chunk{};
    int got = 0;
    while ((got = gzread(file, chunk.data(), chunk.size())) > 0) {
        data.insert(data.end(), chunk.begin(), chunk.begin() + got);
    }
    gzclose(file);
    return data;
}

// Characters the console font may draw under another name.
std::vector<char32_t> candidates(int byte) {
    std::vector<char32_t> list{kolumbra::cp437ToUnicode.at(static_cast<std::size_t>(byte))};
    switch (byte) {
        case 0x00:
        case 0xFF:
            list.push_back(U' ');
            break;
        case 0xE1:
            list.push_back(U'\u03B2');
            break;
        case 0xE6:
            list.push_back(U'\u03BC');
            break;
        case 0xED:
            list.push_back(U'\u03D5');
            list.push_back(U'\u2205');
            break;
        case 0xEE:
            list.push_back(U'\u2208');
            break;
        case 0xF9:
            list.push_back(U'\u00B7');
            break;
        default:
            break;
    }
    return list;
}

// The distribution's VGA fonts lack eight characters of the code page; these are drawn here in
// the same style so that every byte has a glyph. The two solid triangles (the options menu's
// pointer and markers) are among them: the fonts draw the nearest names they have, U+25B6 and
// U+25C0, as the arrows of bytes 26 and 27.
const std::map<int, std::array<std::uint8_t, 14>> drawnGlyphs{
    {0x10, {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFE, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x00, 0x00}},
    {0x11, {0x00, 0x02, 0x06, 0x0E, 0x1E, 0x3E, 0xFE, 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0x00, 0x00}},
    {0x9E, {0x00, 0xF8, 0xCC, 0xCC, 0xF8, 0xC4, 0xCC, 0xDE, 0xCC, 0xCC, 0xC6, 0x00, 0x00, 0x00}},
    {0xA9, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0xC0, 0x00, 0x00, 0x00, 0x00}},
    {0xEC, {0x00, 0x00, 0x00, 0x00, 0x00, 0x7E, 0xDB, 0xDB, 0xDB, 0x7E, 0x00, 0x00, 0x00, 0x00}},
    {0xEF, {0x00, 0x00, 0x00, 0x00, 0x3C, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00, 0x00, 0x00}},
    {0xF0, {0x00, 0x00, 0x00, 0x00, 0xFE, 0x00, 0x00, 0xFE, 0x00, 0x00, 0xFE, 0x00, 0x00, 0x00}},
    {0xFC, {0x00, 0x00, 0xD8, 0x6C, 0x6C, 0x6C, 0x6C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

void writeRows(std::ostream& out, const std::array<std::uint8_t, 14>& rows) {
    out << "    {{";
    for (std::size_t row = 0; row < rows.size(); ++row) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", rows[row]);
        out << hex << (row + 1 < rows.size() ? ", " : "");
    }
    out << "}},\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: font_gen FONT.psf OUT.cpp\n";
        return 2;
    }
    const Bytes data = readCompressed(argv[1]);
    if (data.size() < 4) {
        std::cerr << "font_gen: cannot read the font " << argv[1] << "\n";
        return 1;
    }
    const bool psf1 = data[0] == 0x36 && data[1] == 0x04;
    const bool psf2 = data.size() > 32 && le32(data, 0) == 0x864AB572U;
    if (!psf1 && !psf2) {
        std::cerr << "font_gen: " << argv[1] << " is not a PSF font\n";
        return 1;
    }
    const Font font = psf1 ? readPsf1(data) : readPsf2(data);
    if (font.height != 14 || font.glyphOf.empty()) {
        std::cerr << "font_gen: " << argv[1] << " is not an 8 x 14 font with a Unicode table\n";
        return 1;
    }
    std::ofstream out(argv[2]);
    out << "// Generated at build time from the console font; do not edit.\n"
           "#include \"platform/font.h\"\n\nnamespace kolumbra {\n\n"
           "const std::array<Glyph, 256> cp437Font{{\n";
    bool missing = false;
    for (int byte = 0; byte < 256; ++byte) {
        int glyph = -1;
        for (const char32_t code : candidates(byte)) {
            if (const auto found = font.glyphOf.find(code); found != font.glyphOf.end()) {
                glyph = found->second;
                break;
            }
        }
        if (glyph >= 0) {
            std::array<std::uint8_t, 14> rows{};
            for (std::size_t row = 0; row < rows.size(); ++row) {
                rows[row] = data.at(font.glyphOffset +
                                    static_cast<std::size_t>(glyph * font.bytesPerGlyph) + row);
            }
            writeRows(out, rows);
        } else if (const auto drawn = drawnGlyphs.find(byte); drawn != drawnGlyphs.end()) {
            writeRows(out, drawn->second);
        } else {
            std::cerr << "font_gen: the font has no glyph for code page 437 byte " << byte << "\n";
            missing = true;
        }
    }
    out << "}};\n\n}  // namespace kolumbra\n";
    return missing ? 1 : 0;
}
