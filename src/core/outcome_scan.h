#pragma once

// The scan for four in a row and a full board, on a bare board.

#include "core/board.h"

namespace kolumbra {

enum class Outcome { none, playerWins, computerWins, draw };

// The windows of four in the order the board is scanned: horizontal (rows from the top, start
// columns 1-5), vertical (columns from the left, top rows 1-5), down to the right (top rows 1-5,
// start columns 1-5), down to the left (top rows 1-5, start columns 4-8). The first window that
// holds four of one side decides; a full board without one is a draw.
Outcome findOutcome(const Board& cells);

}  // namespace kolumbra
