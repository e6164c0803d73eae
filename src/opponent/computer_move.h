#pragma once

// The computer's move at each level: the stone waits in the strip above the board, slides to the
// chosen column, and after half a second lands in its hole.

namespace kolumbra {

// The beginner's move, and the drop every level ends with: when columnChosen is set, moveColumn
// already holds the column and the waiting stone is shown; otherwise it shows the stone and makes
// the beginner's choice. Leaves the column played in moveColumn and columnChosen at 0.
void computerMove();

// The skilled level: completes the computer's vertical or horizontal three, else blocks the
// player's, else plays the beginner's move.
void skilledMove();

// The expert level: completes or blocks threes in every direction, flagging columns that would
// hand the player a gap, else plays the beginner's move.
void expertMove();

// The computer's stone drawn over column 8 and taken into stoneImage.
void showWaitingStone();

}  // namespace kolumbra
