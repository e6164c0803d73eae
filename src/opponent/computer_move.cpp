#include "opponent/computer_move.h"

#include "core/helpers.h"
#include "core/state.h"
#include "opponent/column_choice.h"
#include "platform/services.h"
#include "screens/game_screen.h"

namespace kolumbra {

namespace {

// The waiting stone's centre lies 2 pixels left of column 8's hole; its block reaches 22 pixels
// left of the centre and 24 right of it, shadow included.
constexpr PixelPoint waitingStone{386, stoneInHandY};
constexpr int blockLeftOfCentre = 22;
constexpr int blockTop = 15;
constexpr int blockBottom = 47;
constexpr int blockWidth = 47;

constexpr double landingPause_s = 0.5;
constexpr double clickFrequency_hz = 400;
constexpr double clickDuration_ticks = 0.1;

// Slides the waiting stone left to the column, one pixel a step, then lands it in its hole.
void dropStone(int column) {
    const int cell = landingCell(board, column);
    const PixelPoint hole = cellCentre(column, rowOf(cell));
    for (int x = waitingStone.x - blockLeftOfCentre; x >= hole.x - blockLeftOfCentre; --x) {
        putBlock(x, blockTop, stoneImage);
    }
    waitSeconds(landingPause_s);
    clearMessageStrip();
    floodFill(hole.x, hole.y, stoneDarkColour(Side::computer), holeRimColour);
    if (soundOn != 0) {
        playTone(clickFrequency_hz, clickDuration_ticks);
    }
    board[static_cast<std::size_t>(cell)] = computerStone;
    columnBlocked[static_cast<std::size_t>(column)] = 0;
}

// A level hands its cell (0 for none) over to the drop.
void handOver(int cell) {
    if (cell != 0) {
        moveColumn = static_cast<std::int16_t>(columnOf(cell));
        columnChosen = 1;
    }
    computerMove();
}

}  // namespace

void showWaitingStone() {
    drawStone(waitingStone.x, waitingStone.y, Side::computer);
    const int left = waitingStone.x - blockLeftOfCentre;
    stoneImage = grabBlock(left, blockTop, left + blockWidth - 1, blockBottom);
}

void computerMove() {
    const bool ownChoice = columnChosen == 0;
    columnChosen = 0;
    if (ownChoice) {
        showWaitingStone();
    }
    const int column = columnToPlay(board, columnBlocked, ownChoice ? 0 : moveColumn, randomUnit);
    moveColumn = static_cast<std::int16_t>(column);
    dropStone(column);
}

void levelMove(Level level) {
    if (level == Level::beginner) {
        computerMove();
        return;
    }
    showWaitingStone();
    handOver(levelCell(level, board, columnBlocked));
}

}  // namespace kolumbra
