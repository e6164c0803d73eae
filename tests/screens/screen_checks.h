/*
 * Compares what an Ega holds with what a test expects, by attribute and not by displayed colour.
 * Text is checked cell by cell against the font itself, and a whole page can be copied and read
 * later by coordinates.
 */
#pragma once

// Checks of what a screen shows, shared by the screens' tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ega.h"
#include "platform/font.h"

namespace kolumbra::testing {

// Whether the text cell at (row, column) shows the glyph of a code page 437 character: glyph
// pixels in the foreground attribute, all others in attribute 0.
inline ::testing::AssertionResult cellShows(const Ega& ega, int row, int column,
                                            std::uint8_t character, int foreground) {
    const Glyph& glyph = cp437Font[character];
    // Rows and columns count from 1 and pixels from 0, so the cell at row 1, column 1 starts at
    // pixel (0,0).
    const int left = (column - 1) * cellWidth;
    const int top = (row - 1) * cellHeight;
    for (int dy = 0; dy < cellHeight; ++dy) {
        for (int dx = 0; dx < cellWidth; ++dx) {
            // The highest bit of a glyph row is its leftmost pixel: dx 0 reads bit 7, dx 7 reads
            // bit 0.
            const bool set = ((glyph[static_cast<std::size_t>(dy)] >> (7 - dx)) & 1U) != 0;
            const int expected = set ? foreground : 0;
            const int actual = ega.pixel(left + dx, top + dy);
            if (actual != expected) {
                return ::testing::AssertionFailure()
                       << "cell row " << row << " column " << column << " (character "
                       << int{character} << "): pixel (" << left + dx << "," << top + dy << ") is "
                       << actual << ", expected " << expected;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult textShows(const Ega& ega, int row, int column,
                                            std::string_view cp437, int foreground) {
    // Each byte is one character and takes the next cell to the right, with no wrap at the end of
    // the row; an empty text passes.
    for (std::size_t i = 0; i < cp437.size(); ++i) {
        const auto result = cellShows(ega, row, column + static_cast<int>(i),
                                      static_cast<std::uint8_t>(cp437[i]), foreground);
        if (!result) {
            return result;
        }
    }
    return ::testing::AssertionSuccess();
}

inline std::vector<std::uint8_t> copyOf(const Page& page) {
    return {page.begin(), page.end()};
}

// Pixels lie row by row, so x must stay below pageWidth: an x equal to it would read the first
// pixel of the next row.
inline int at(const std::vector<std::uint8_t>& page, int x, int y) {
    return page[static_cast<std::size_t>(y * pageWidth + x)];
}

// A point whose attribute a screen fixes.
struct ExpectedPixel {
    int x;
    int y;
    int attribute;
    const char* what;
};

inline void expectPixels(const Ega& ega, std::initializer_list<ExpectedPixel> pixels) {
    for (const ExpectedPixel& p : pixels) {
        EXPECT_EQ(ega.pixel(p.x, p.y), p.attribute)
            << p.what << " at (" << p.x << "," << p.y << ")";
    }
}

}  // namespace kolumbra::testing
