#include "core/outcome_scan.h"

#include <array>

namespace kolumbra {

namespace {

constexpr int fourPlayer = 4 * playerStone;
constexpr int fourComputer = 4 * computerStone;

// Horizontal before vertical before the two diagonals.
constexpr std::array<WindowDirection, 4> scans{
    {horizontalWindows, verticalWindows, downRightWindows, downLeftWindows}};

// The first window of a scan holding four of one side, in the scan's order.
Outcome scanForFour(const Board& cells, const WindowDirection& scan) {
    for (const int start : scan.starts) {
        const int sum = windowSum(cells, start, scan.step);
        if (sum == fourPlayer) {
            return Outcome::playerWins;
        }
        if (sum == fourComputer) {
            return Outcome::computerWins;
        }
    }
    return Outcome::none;
}

}  // namespace

Outcome findOutcome(const Board& cells) {
    for (const WindowDirection& scan : scans) {
        if (const Outcome found = scanForFour(cells, scan); found != Outcome::none) {
            return found;
        }
    }
    for (int cell = 1; cell <= 64; ++cell) {
        if (cellAt(cells, cell) == emptyCell) {
            return Outcome::none;
        }
    }
    return Outcome::draw;
}

}  // namespace kolumbra
