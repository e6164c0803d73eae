// The glyphs built into the game from the console font.
#include "platform/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

namespace kolumbra {
namespace {

// The options menu's pointer (16) and markers (17) are solid triangles: every row a single run
// of set pixels, widening to a point of 7 pixels and back.
TEST(Font, ThePointerAndMarkerGlyphsAreSolidTrianglesNotArrows) {
    for (const auto& [character, fromLeft] : {std::pair{16, true}, {17, false}}) {
        const Glyph& glyph = cp437Font[static_cast<std::size_t>(character)];
        int widest = 0;
        for (const std::uint8_t row : glyph) {
            const int width = std::popcount(row);
            // The right-pointing one starts at the cell's left edge, the other ends one pixel
            // short of its right edge, as both point into the same column.
            const unsigned expected =
                fromLeft ? (0xFF00U >> width) & 0xFFU : ((1U << width) - 1U) << 1U;
            EXPECT_EQ(row, expected) << "character " << character;
            widest = std::max(widest, width);
        }
        EXPECT_EQ(widest, 7) << "character " << character;
    }
}

}  // namespace
}  // namespace kolumbra
