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

// The title screen's highlighted button: 1 "Anleitung", 2 "Programm-Info", 3 "Start".
extern int selectedButton;
inline constexpr int firstSelectedButton = 3;
// The text row of the options menu's pointer: 4, 6, ..., 22.
extern int pointerRow;
inline constexpr int firstPointerRow = 4;
// 0 after a drop found the column full, so that the next pass of the player's move buzzes.
extern int landingFound;
inline constexpr int firstLandingFound = 1;

// What the key the program waits for answers. Each procedure that waits for a key says so here
// before it polls; the input translator reads it to turn a click or a pad button into keys.
enum class KeyWait : std::uint8_t {
    none,         // no key awaited yet
    anyKey,       // the logo, the two pages, the error screen
    titleButton,  // the title screen's buttons
    menuItem,     // the options menu
    firstMove,    // the who-begins question
    column,       // the player's move
};
extern KeyWait keyWait;

// Everything back to its value before the program starts.
void resetState();

}  // namespace kolumbra
