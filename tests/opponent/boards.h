#pragma once

// Boards written as rows from the top: '.' an empty cell, 'x' a player's stone, 'o' a computer's
// stone. Only the lowest rows are written out; the rows above them are empty.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/state.h"

namespace kolumbra::testing {

using Rows = std::array<std::string_view, 8>;

constexpr Rows lowestRows(std::initializer_list<std::string_view> lowest) {
    Rows rows;
    rows.fill("........");
    std::size_t row = rows.size() - lowest.size();
    for (const std::string_view marks : lowest) {
        rows[row++] = marks;
    }
    return rows;
}

inline constexpr Rows emptyRows = lowestRows({});

// Boards that more than one test plays on.
// clang-format off
inline constexpr Rows openPair = lowestRows({
    "..xx....",
});
inline constexpr Rows column3Full = lowestRows({
    "..x.....",
    "..o.....",
    "..x.....",
    "..o.....",
    "..x.....",
    "..o.....",
    "..x.....",
    "..o.....",
});
inline constexpr Rows column5Full = lowestRows({
    "....x...",
    "....o...",
    "....x...",
    "....o...",
    "....x...",
    "....o...",
    "....x...",
    "....o...",
});
inline constexpr Rows playersColumn7 = lowestRows({
    "......x.",
    "......x.",
    "......x.",
});
// The player's row-6 three leaves its gap in column 4 with an empty cell and then a stone below.
inline constexpr Rows gapOverEmptyCellAndStone = lowestRows({
    "xxx.....",
    "oxo.....",
    "ooxo....",
});
inline constexpr Rows gapOverEmptyBottomCell = lowestRows({
    "xxx.....",
    "oox.....",
});
// clang-format on

// Fails the test on a row of the wrong length, an unknown mark or a stone with an empty cell below.
inline Board boardOf(const Rows& rows) {
    Board cells{};
    for (int row = 1; row <= 8; ++row) {
        const std::string_view marks = rows[static_cast<std::size_t>(row - 1)];
        EXPECT_EQ(marks.size(), 8U) << "row " << row;
        for (int column = 1; column <= 8 && column <= static_cast<int>(marks.size()); ++column) {
            const char mark = marks[static_cast<std::size_t>(column - 1)];
            EXPECT_TRUE(mark == '.' || mark == 'x' || mark == 'o') << "row " << row;
            cells[static_cast<std::size_t>(cellIndex(column, row))] = mark == 'x'   ? playerStone
                                                                      : mark == 'o' ? computerStone
                                                                                    : emptyCell;
        }
    }
    for (int cell = 1; cell <= 56; ++cell) {
        EXPECT_FALSE(cells[static_cast<std::size_t>(cell)] != emptyCell &&
                     cells[static_cast<std::size_t>(cell + 8)] == emptyCell)
            << "a stone floats in cell " << cell;
    }
    return cells;
}

// Flags of columns 1-8 as eight digits.
inline std::array<std::int16_t, 9> flagsOf(std::string_view digits) {
    std::array<std::int16_t, 9> flags{};
    for (std::size_t column = 1; column <= 8; ++column) {
        flags[column] = static_cast<std::int16_t>(digits[column - 1] - '0');
    }
    return flags;
}

inline std::string digitsOf(const std::array<std::int16_t, 9>& flags) {
    std::string digits;
    for (std::size_t column = 1; column <= 8; ++column) {
        digits += static_cast<char>('0' + flags[column]);
    }
    return digits;
}

// The draw by which the beginner's random pick takes the column.
constexpr double drawFor(int column) {
    return (column - 0.5) / 8;
}

}  // namespace kolumbra::testing
