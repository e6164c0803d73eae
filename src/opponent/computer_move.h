#pragma once

// The computer's move at each level: the stone waits in the strip above the board, slides to the
// chosen column, and after half a second lands in its hole.

#include "opponent/levels.h"

namespace kolumbra {

// The beginner's move, and the drop every level ends with: when columnChosen is set, moveColumn
// already holds the column and the waiting stone is shown; otherwise it shows the stone and makes
// the beginner's choice. Leaves the column played in moveColumn and columnChosen at 0.
void computerMove();

// The move at a level. The beginner's is computerMove itself. The skilled and the expert level
// show the waiting stone and hand the cell of their own (levelCell) over to computerMove, which
// shows the stone again and makes the beginner's choice when they found none.
void levelMove(Level level);

// The computer's stone drawn over column 8 and taken into stoneImage.
void showWaitingStone();

}  // namespace kolumbra
