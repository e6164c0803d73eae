#pragma once

// The shared state of the game: every procedure reads and writes these directly.

#include <cstdint>
#include <string>

#include "core/board.h"
#include "platform/ega.h"

namespace kolumbra {

extern Board board;
extern ColumnFlags columnBlocked;

extern std::string levelName;  // the name of one of the three levels (opponent/levels.h)
extern float thinkTime;
extern float soundOn;
extern float gamePaused;
extern std::int16_t gameOver;
extern std::int16_t menuNewGame;
extern std::int16_t moveColumn;
extern std::int16_t cursorX;
extern std::int16_t columnChosen;
extern std::int16_t secondsLeft;
extern std::int16_t timeBarX;
extern Image stoneImage;
// The answer to the who-begins question, upper-cased: "J" or "N".
extern std::string firstMoveAnswer;
// Set once the game flow has armed the think-time clock; it stays armed for the rest of the run.
extern bool thinkTimeArmed;

// Everything back to its value before the program starts.
void resetState();

}  // namespace kolumbra
