#include "opponent/column_choice.h"

#include <span>

namespace kolumbra {

namespace {

constexpr int threeComputer = 3 * computerStone;
constexpr int threePlayer = 3 * playerStone;

// The windows of four of one direction, by their first cell in scan order. Their start rows and
// columns keep every window inside the board, so none runs from one row into the next.
struct Direction {
    int step;
    bool needsSupport;  // a vertical window's gap rests on its three stones
    std::span<const int> starts;
};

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

constexpr auto verticalStarts = startCells<40>(1, 5, 1, 8, true);
constexpr auto horizontalStarts = startCells<40>(1, 8, 1, 5, false);
constexpr auto downRightStarts = startCells<25>(1, 5, 1, 5, false);
constexpr auto downLeftStarts = startCells<25>(1, 5, 4, 8, false);

constexpr Direction vertical{8, false, verticalStarts};
constexpr Direction horizontal{1, true, horizontalStarts};
constexpr Direction downRight{9, true, downRightStarts};
constexpr Direction downLeft{7, true, downLeftStarts};

struct Phase {
    Direction direction;
    int sum;
    bool vetoes;  // a player's three whose gap is not supported flags the gap's column
};

constexpr std::array<Phase, 4> skilledPhases{{
    {vertical, threeComputer, false},
    {horizontal, threeComputer, false},
    {vertical, threePlayer, false},
    {horizontal, threePlayer, false},
}};

constexpr std::array<Phase, 8> expertPhases{{
    {vertical, threeComputer, false},
    {horizontal, threeComputer, false},
    {downRight, threeComputer, false},
    {downLeft, threeComputer, false},
    {vertical, threePlayer, false},
    {horizontal, threePlayer, true},
    {downRight, threePlayer, true},
    {downLeft, threePlayer, true},
}};

std::int16_t at(const Board& cells, int cell) {
    return cells[static_cast<std::size_t>(cell)];
}

// The last empty cell met when the window is read from its first cell on, 0 when there is none.
int gapOf(const Board& cells, int start, int step) {
    for (int cell = start + 3 * step; cell >= start; cell -= step) {
        if (at(cells, cell) == emptyCell) {
            return cell;
        }
    }
    return 0;
}

// The phases in order, each up to its first window whose sum is the phase's and whose gap can be
// played now; that gap is the cell found. Only a window whose sum matters is searched for its gap.
int searchPhases(const Board& cells, std::span<const Phase> phases, ColumnFlags* blocked) {
    for (const Phase& phase : phases) {
        const int step = phase.direction.step;
        for (const int start : phase.direction.starts) {
            const int sum = at(cells, start) + at(cells, start + step) +
                            at(cells, start + 2 * step) + at(cells, start + 3 * step);
            const bool vetoable = phase.vetoes && sum == threePlayer;
            if (sum != phase.sum && !vetoable) {
                continue;
            }
            const int gap = gapOf(cells, start, step);
            if (sum == phase.sum && gap != 0 &&
                (!phase.direction.needsSupport || isSupported(cells, gap))) {
                return gap;
            }
            if (vetoable && gap != 0) {
                vetoColumnBelowGap(cells, *blocked, gap);
            }
        }
    }
    return 0;
}

}  // namespace

int skilledCell(const Board& cells) {
    return searchPhases(cells, skilledPhases, nullptr);
}

int expertCell(const Board& cells, ColumnFlags& blocked) {
    return searchPhases(cells, expertPhases, &blocked);
}

void vetoColumnBelowGap(const Board& cells, ColumnFlags& blocked, int gap) {
    const auto isEmpty = [&](int cell) {
        return cells[static_cast<std::size_t>(cell)] == emptyCell;
    };
    const int below = gap + 8;
    const int twoBelow = gap + 16;
    bool veto = true;
    if (below >= 57 && below <= 64) {
        veto = isEmpty(below);
    } else if (twoBelow <= 64) {
        veto = !(isEmpty(below) && isEmpty(twoBelow));
    }
    if (veto) {
        blocked[static_cast<std::size_t>(columnOf(gap))] = 1;
    }
}

}  // namespace kolumbra
