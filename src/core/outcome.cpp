#include "core/outcome.h"

#include <array>

#include "core/outcome_effects.h"

namespace kolumbra {

namespace {

struct Scan {
    int firstRow, lastRow, firstColumn, lastColumn, step;
    bool columnsOuter;  // the vertical scan goes column by column
};

constexpr std::array<Scan, 4> scans{{
    {1, 8, 1, 5, 1, false},
    {1, 5, 1, 8, 8, true},
    {1, 5, 1, 5, 9, false},
    {1, 5, 4, 8, 7, false},
}};

constexpr int fourPlayer = 4 * playerStone;
constexpr int fourComputer = 4 * computerStone;

int windowSum(const Board& cells, int start, int step) {
    return cells[static_cast<std::size_t>(start)] + cells[static_cast<std::size_t>(start + step)] +
           cells[static_cast<std::size_t>(start + 2 * step)] +
           cells[static_cast<std::size_t>(start + 3 * step)];
}

// The first window of a scan holding four of one side, in the scan's loop order.
Outcome scanForFour(const Board& cells, const Scan& scan) {
    const int outerFirst = scan.columnsOuter ? scan.firstColumn : scan.firstRow;
    const int outerLast = scan.columnsOuter ? scan.lastColumn : scan.lastRow;
    const int innerFirst = scan.columnsOuter ? scan.firstRow : scan.firstColumn;
    const int innerLast = scan.columnsOuter ? scan.lastRow : scan.lastColumn;
    for (int outer = outerFirst; outer <= outerLast; ++outer) {
        for (int inner = innerFirst; inner <= innerLast; ++inner) {
            const int start = scan.columnsOuter ? cellIndex(outer, inner) : cellIndex(inner, outer);
            const int sum = windowSum(cells, start, scan.step);
            if (sum == fourPlayer) {
                return Outcome::playerWins;
            }
            if (sum == fourComputer) {
                return Outcome::computerWins;
            }
        }
    }
    return Outcome::none;
}

}  // namespace

Outcome findOutcome(const Board& cells) {
    for (const Scan& scan : scans) {
        if (const Outcome found = scanForFour(cells, scan); found != Outcome::none) {
            return found;
        }
    }
    for (int cell = 1; cell <= 64; ++cell) {
        if (cells[static_cast<std::size_t>(cell)] == emptyCell) {
            return Outcome::none;
        }
    }
    return Outcome::draw;
}

void checkOutcome() {
    switch (findOutcome(board)) {
        case Outcome::playerWins:
            playerWinsEffect();
            break;
        case Outcome::computerWins:
            computerWinsEffect();
            break;
        case Outcome::draw:
            drawnGameEffect();
            break;
        case Outcome::none:
            break;
    }
}

}  // namespace kolumbra
