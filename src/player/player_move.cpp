#include "player/player_move.h"

#include "core/board.h"
#include "core/state.h"
#include "core/think_time.h"
#include "platform/colours.h"
#include "platform/key_codes.h"
#include "platform/services.h"
#include "player/options_menu.h"
#include "screens/game_screen.h"

namespace kolumbra {

namespace {

constexpr int cursorStoneX = 52;
constexpr int cursorStoneY = stoneInHandY;
constexpr int firstCursorX = 30;
constexpr int columnPitch = 48;
constexpr int slideStep = 2;
constexpr int slidePuts = 24;
constexpr int blockTop = 15;

// 24 puts 2 pixels apart, each wiping the trail of the last with the block's margin; the stone
// rests 2 pixels short of its column, and the next slide starts at cursorX.
void slideCursorStone(int direction) {
    for (int put = 0; put < slidePuts; ++put) {
        putBlock(cursorX + direction * slideStep * put, blockTop, stoneImage);
    }
    cursorX = static_cast<std::int16_t>(cursorX + direction * columnPitch);
}

void discardTypedAheadKeys() {
    for (int discard = 0; discard < 8; ++discard) {
        readKey();
    }
}

void startMove() {
    menuNewGame = 0;
    drawStone(cursorStoneX, cursorStoneY, Side::player);
    stoneImage = grabBlock(firstCursorX, blockTop, firstCursorX + 46, blockTop + 32);
    moveColumn = 1;
    cursorX = firstCursorX;
    enableSecondTimer();
    landingFound = 1;
}

void placeStone(int cell) {
    disableSecondTimer();
    resetSecondsLeft();
    drawFullTimeBar();
    timeBarX = 0;
    clearMessageStrip();
    const auto [x, y] = cellCentre(moveColumn, rowOf(cell));
    floodFill(x, y, colour::green, holeRimColour);
    if (soundOn != 0) {
        playTone(400, 0.1);
    }
    board[static_cast<std::size_t>(cell)] = playerStone;
    columnBlocked[static_cast<std::size_t>(moveColumn)] = 0;
}

enum class Choice { drop, newGame };

// Waits for keys and acts on them until the player drops the stone or starts a new game from
// the menu.
Choice chooseColumn() {
    for (;;) {
        discardTypedAheadKeys();
        keyWait = KeyWait::column;
        switch (keyCode(waitForKey())) {
            case keyCodes::escape:
                disableSecondTimer();
                gamePaused = 1;
                optionsMenu();
                if (menuNewGame == 1) {
                    return Choice::newGame;
                }
                break;
            case keyCodes::left:
                if (moveColumn > 1) {
                    slideCursorStone(-1);
                    --moveColumn;
                }
                break;
            case keyCodes::right:
                if (moveColumn < 8) {
                    slideCursorStone(1);
                    ++moveColumn;
                }
                break;
            case keyCodes::down:
                return Choice::drop;
            default:
                break;
        }
    }
}

}  // namespace

void playerMove() {
    for (;;) {
        startMove();
        for (;;) {
            if (landingFound == 0 && soundOn != 0) {
                playTone(0, 0);
                playTone(37, 4);
            }
            // Already running on the first pass; after a refused drop it keeps its period.
            enableSecondTimer();
            if (chooseColumn() == Choice::newGame) {
                break;
            }
            // The landing cell is looked for first: a drop into a full column is refused with
            // the clock, the count and the bar left running as they were.
            const int cell = landingCell(board, moveColumn);
            landingFound = cell != 0 ? 1 : 0;
            if (landingFound == 1) {
                placeStone(cell);
                return;
            }
        }
    }
}

}  // namespace kolumbra
