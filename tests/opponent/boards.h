#pragma once

// Boards the tests of the computer's choice play on, in the notation of support/boards.h, and
// the veto flags and random draws of a choice.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "core/board.h"
#include "support/boards.h"

namespace kolumbra::testing {

inline constexpr std::string_view emptyBoard = "........";

// Boards that more than one test plays on.
// clang-format off
inline constexpr std::string_view openPair =
    "..11....";
inline constexpr std::string_view column3Full =
    "..1....."
    "..5....."
    "..1....."
    "..5....."
    "..1....."
    "..5....."
    "..1....."
    "..5.....";
inline constexpr std::string_view column5Full =
    "....1..."
    "....5..."
    "....1..."
    "....5..."
    "....1..."
    "....5..."
    "....1..."
    "....5...";
inline constexpr std::string_view playersColumn7 =
    "......1."
    "......1."
    "......1.";
// The player's row-6 three leaves its gap in column 4 with an empty cell and then a stone below.
inline constexpr std::string_view gapOverEmptyCellAndStone =
    "111....."
    "515....."
    "5515....";
inline constexpr std::string_view gapOverEmptyBottomCell =
    "111....."
    "551.....";
// clang-format on

// A board whose every stone rests on the bottom or on another stone, as in a game; a floating
// stone fails the test.
inline Board settledBoard(std::string_view rows) {
    const Board cells = boardFrom(rows);
    for (int cell = 1; cell <= 56; ++cell) {
        EXPECT_FALSE(cells[static_cast<std::size_t>(cell)] != emptyCell &&
                     cells[static_cast<std::size_t>(cell + 8)] == emptyCell)
            << "a stone floats in cell " << cell;
    }
    return cells;
}

// Flags of columns 1-8 as eight digits.
inline ColumnFlags flagsOf(std::string_view digits) {
    ColumnFlags flags{};
    for (std::size_t column = 1; column <= 8; ++column) {
        flags[column] = static_cast<std::int16_t>(digits[column - 1] - '0');
    }
    return flags;
}

inline std::string digitsOf(const ColumnFlags& flags) {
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
