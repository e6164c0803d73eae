/*
 * Holds the one copy of the game's shared variables, which the game flow, the think-time clock and
 * the outcome effects read and write directly. resetState puts the same starting values back as
 * the definitions give.
 */
#include "core/state.h"

namespace kolumbra {

Board board{};
ColumnFlags columnBlocked{};
std::string levelName;
float thinkTime = 0;
float soundOn = 0;
float gamePaused = 0;
std::int16_t gameOver = 0;
std::int16_t menuNewGame = 0;
std::int16_t moveColumn = 0;
std::int16_t cursorX = 0;
std::int16_t columnChosen = 0;
std::int16_t secondsLeft = 0;
std::int16_t timeBarX = 0;
Image stoneImage;
std::string firstMoveAnswer;
bool thinkTimeArmed = false;
int selectedButton = firstSelectedButton;
int pointerRow = firstPointerRow;
int landingFound = firstLandingFound;
KeyWait keyWait = KeyWait::none;

// Repeats each definition above: a variable added there needs its line here too, or it keeps its
// last value.
void resetState() {
    board.fill(0);
    columnBlocked.fill(0);
    levelName.clear();
    thinkTime = 0;
    soundOn = 0;
    gamePaused = 0;
    gameOver = 0;
    menuNewGame = 0;
    moveColumn = 0;
    cursorX = 0;
    columnChosen = 0;
    secondsLeft = 0;
    timeBarX = 0;
    stoneImage = Image{};
    firstMoveAnswer.clear();
    thinkTimeArmed = false;
    selectedButton = firstSelectedButton;
    pointerRow = firstPointerRow;
    landingFound = firstLandingFound;
    keyWait = KeyWait::none;
}

}  // namespace kolumbra
