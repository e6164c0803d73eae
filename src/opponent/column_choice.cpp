#include "opponent/column_choice.h"

#include <cmath>

#include "platform/failure.h"

namespace kolumbra {

namespace {

constexpr int randomTries = 100;
constexpr int pairSum = 2 * playerStone;

bool isFull(const Board& cells, int column) {
    return cellAt(cells, cellIndex(column, 1)) != emptyCell;
}

int randomColumn(const RandomDraw& draw) {
    return static_cast<int>(std::floor(draw() * 8)) + 1;
}

// When every try met a flag: the column left of the leftmost full column, or the last pick when
// none is full. With column 1 full there is no column left of it, so the first column with room
// is played instead.
int fallbackColumn(const Board& cells, int lastPick) {
    int leftmostFull = 0;
    for (int column = 1; column <= 8 && leftmostFull == 0; ++column) {
        if (isFull(cells, column)) {
            leftmostFull = column;
        }
    }
    if (leftmostFull == 0) {
        return lastPick;
    }
    if (leftmostFull > 1) {
        return leftmostFull - 1;
    }
    for (int column = 2; column <= 8; ++column) {
        if (!isFull(cells, column)) {
            return column;
        }
    }
    throw Failure("the computer has no column with room");
}

// The player's open pair (empty, player, player, empty) in windows starting at columns 2-4, rows
// from the top: the first one whose left end is supported gives that end.
int openPairTarget(const Board& cells) {
    for (int row = 1; row <= 8; ++row) {
        for (int column = 2; column <= 4; ++column) {
            const int left = cellIndex(column, row);
            const int sum = cellAt(cells, left) + cellAt(cells, left + 1) +
                            cellAt(cells, left + 2) + cellAt(cells, left + 3);
            if (sum == pairSum && cellAt(cells, left) == emptyCell &&
                cellAt(cells, left + 3) == emptyCell && isSupported(cells, left)) {
                return left;
            }
        }
    }
    return 0;
}

// The player's split pair in windows starting at columns 2-5: the second cell empty and
// supported, the other three two player stones and a gap. The last one in scan order (lowest
// row, then rightmost window) gives its second cell.
int splitPairTarget(const Board& cells) {
    int target = 0;
    for (int row = 1; row <= 8; ++row) {
        for (int column = 2; column <= 5; ++column) {
            const int left = cellIndex(column, row);
            const int second = left + 1;
            if (cellAt(cells, second) == emptyCell && isSupported(cells, second) &&
                cellAt(cells, left) + cellAt(cells, left + 2) + cellAt(cells, left + 3) ==
                    pairSum) {
                target = second;
            }
        }
    }
    return target;
}

}  // namespace

int beginnerColumn(const Board& cells, const ColumnFlags& blocked, const RandomDraw& draw) {
    int column = 0;
    for (int tries = 1;; ++tries) {
        column = randomColumn(draw);
        if (blocked[static_cast<std::size_t>(column)] == 0 || tries == randomTries) {
            break;
        }
    }
    if (blocked[static_cast<std::size_t>(column)] != 0) {
        column = fallbackColumn(cells, column);
    }
    int target = openPairTarget(cells);
    if (target == 0) {
        target = splitPairTarget(cells);
    }
    if (target != 0 && blocked[static_cast<std::size_t>(columnOf(target))] == 0) {
        column = columnOf(target);
    }
    return column;
}

int columnToPlay(const Board& cells, ColumnFlags& blocked, int presetColumn,
                 const RandomDraw& draw) {
    int column = presetColumn != 0 ? presetColumn : beginnerColumn(cells, blocked, draw);
    while (isFull(cells, column)) {
        blocked[static_cast<std::size_t>(column)] = 1;
        column = beginnerColumn(cells, blocked, draw);
    }
    return column;
}

int levelCell(Level level, const Board& cells, ColumnFlags& blocked) {
    switch (level) {
        case Level::skilled:
            return skilledCell(cells);
        case Level::expert:
            return expertCell(cells, blocked);
        case Level::beginner:
            break;
    }
    return 0;
}

int chooseColumn(Level level, const Board& cells, ColumnFlags& blocked, const RandomDraw& draw) {
    const int cell = levelCell(level, cells, blocked);
    return columnToPlay(cells, blocked, cell != 0 ? columnOf(cell) : 0, draw);
}

}  // namespace kolumbra
