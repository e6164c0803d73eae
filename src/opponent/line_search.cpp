#include "opponent/column_choice.h"

#include <span>

namespace kolumbra {

namespace {

constexpr int threeComputer = 3 * computerStone;
constexpr int threePlayer = 3 * playerStone;

struct Direction {
    WindowDirection windows;
    bool needsSupport;  // a vertical window's gap rests on its three stones
};

constexpr Direction vertical{verticalWindows, false};
constexpr Direction horizontal{horizontalWindows, true};
constexpr Direction downRight{downRightWindows, true};
constexpr Direction downLeft{downLeftWindows, true};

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

// The last empty cell met when the window is read from its first cell on, 0 when there is none.
int gapOf(const Board& cells, int start, int step) {
    for (int cell = start + 3 * step; cell >= start; cell -= step) {
        if (cellAt(cells, cell) == emptyCell) {
            return cell;
        }
    }
    return 0;
}

// The phases in order, each up to its first window whose sum is the phase's and whose gap can be
// played now; that gap is the cell found. Only a window whose sum matters is searched for its gap.
int searchPhases(const Board& cells, std::span<const Phase> phases, ColumnFlags* blocked) {
    for (const Phase& phase : phases) {
        const int step = phase.direction.windows.step;
        for (const int start : phase.direction.windows.starts) {
            const int sum = windowSum(cells, start, step);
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
    const auto isEmpty = [&](int cell) { return cellAt(cells, cell) == emptyCell; };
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
