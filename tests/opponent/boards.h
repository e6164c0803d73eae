#pragma once

// Boards drawn as rows from the top, in the cells' values ('.' for an empty cell, 1 a player's
// stone, 5 a computer's). Only the lowest rows are written out; the rows above them are empty.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/state.h"
#include "support/boards.h"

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
    "..11....",
});
inline constexpr Rows column3Full = lowestRows({
    "..1.....",
    "..5.....",
    "..1.....",
    "..5.....",
    "..1.....",
    "..5.....",
    "..1.....",
    "..5.....",
});
inline constexpr Rows column5Full = lowestRows({
    "....1...",
    "....5...",
    "....1...",
    "....5...",
    "....1...",
    "....5...",
    "....1...",
    "....5...",
});
inline constexpr Rows playersColumn7 = lowestRows({
    "......1.",
    "......1.",
    "......1.",
});
// The player's row-6 three leaves its gap in column 4 with an empty cell and then a stone below.
inline constexpr Rows gapOverEmptyCellAndStone = lowestRows({
    "111.....",
    "515.....",
    "5515....",
});
inline constexpr Rows gapOverEmptyBottomCell = lowestRows({
    "111.....",
    "551.....",
});
// clang-format on

// Fails the test on a stone with an empty cell below it.
inline Board boardOf(const Rows& rows) {
    std::string joined;
    for (const std::string_view row : rows) {
        joined += std::string(row) + "/";
    }
    const Board cells = boardFrom(joined);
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
