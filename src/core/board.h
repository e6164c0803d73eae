#pragma once

// The bare board and what the rules read off it: rows and columns of cells, where a dropped stone
// comes to rest, and the windows of four cells in a line that the win check and the computer's
// levels scan. Nothing here knows the game's shared state, so the rules run on any board.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kolumbra {

// Cells 1-64 (index 0 unused): cell = 8 * (row - 1) + column, row 1 at the top.
// 0 empty, 1 a player's stone, 5 a computer's stone. The sum of four cells is p + 5q for p player
// and q computer stones, so a window of four is read by its sum.
using Board = std::array<std::int16_t, 65>;
inline constexpr std::int16_t emptyCell = 0;
inline constexpr std::int16_t playerStone = 1;
inline constexpr std::int16_t computerStone = 5;

// Columns 1-8 (index 0 unused): 1 when the computer's random choice must not take the column.
using ColumnFlags = std::array<std::int16_t, 9>;

constexpr int cellIndex(int column, int row) {
    return 8 * (row - 1) + column;
}
constexpr int columnOf(int cell) {
    return (cell - 1) % 8 + 1;
}
constexpr int rowOf(int cell) {
    return (cell - 1) / 8 + 1;
}

constexpr std::int16_t cellAt(const Board& cells, int cell) {
    return cells[static_cast<std::size_t>(cell)];
}

// A cell in the bottom row, or one with a stone right below it. The bottom row is tested first, so
// that no cell below the board is read.
constexpr bool isSupported(const Board& cells, int cell) {
    return cell > 56 || cellAt(cells, cell + 8) != emptyCell;
}

// Where a stone dropped into the column comes to rest: its lowest empty cell; 0 when the column
// is full, which is when its top cell is taken.
constexpr int landingCell(const Board& cells, int column) {
    if (cellAt(cells, cellIndex(column, 1)) != emptyCell) {
        return 0;
    }
    for (int row = 1; row < 8; ++row) {
        if (cellAt(cells, cellIndex(column, row + 1)) != emptyCell) {
            return cellIndex(column, row);
        }
    }
    return cellIndex(column, 8);
}

// The windows of four of one direction, by their first cell in scan order, and the step from one
// cell of a window to the next. Their start rows and columns keep every window inside the board,
// so none runs from one row into the next.
struct WindowDirection {
    int step;
    std::span<const int> starts;
};

namespace boardWindows {

template <std::size_t count>
constexpr std::array<int, count> startCells(int firstRow, int lastRow, int firstColumn,
                                            int lastColumn, bool columnByColumn) {
    std::array<int, count> starts{};
    std::size_t next = 0;
    const int outerFirst = columnByColumn ? firstColumn : firstRow;
    const int outerLast = columnByColumn ? lastColumn : lastRow;
    const int innerFirst = columnByColumn ? firstRow : firstColumn;
    const int innerLast = columnByColumn ? lastRow : lastColumn;
    for (int outer = outerFirst; outer <= outerLast; ++outer) {
        for (int inner = innerFirst; inner <= innerLast; ++inner) {
            starts[next++] = columnByColumn ? cellIndex(outer, inner) : cellIndex(inner, outer);
        }
    }
    return starts;
}

// Rows from the top, start columns 1-5 within a row.
inline constexpr auto horizontalStarts = startCells<40>(1, 8, 1, 5, false);
// Columns from the left, top rows 1-5 within a column.
inline constexpr auto verticalStarts = startCells<40>(1, 5, 1, 8, true);
// Top rows 1-5, start columns 1-5 (down to the right) or 4-8 (down to the left) within a row.
inline constexpr auto downRightStarts = startCells<25>(1, 5, 1, 5, false);
inline constexpr auto downLeftStarts = startCells<25>(1, 5, 4, 8, false);

}  // namespace boardWindows

inline constexpr WindowDirection horizontalWindows{1, boardWindows::horizontalStarts};
inline constexpr WindowDirection verticalWindows{8, boardWindows::verticalStarts};
inline constexpr WindowDirection downRightWindows{9, boardWindows::downRightStarts};
inline constexpr WindowDirection downLeftWindows{7, boardWindows::downLeftStarts};

// The sum of a window's four cells: p + 5q for p player and q computer stones.
constexpr int windowSum(const Board& cells, int start, int step) {
    return cellAt(cells, start) + cellAt(cells, start + step) + cellAt(cells, start + 2 * step) +
           cellAt(cells, start + 3 * step);
}

}  // namespace kolumbra
