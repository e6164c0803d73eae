#pragma once

// The shared state of the game: every procedure reads and writes these directly.

#include <array>
#include <cstdint>
#include <string>

#include "platform/cp437.h"
#include "platform/ega.h"

namespace kolumbra {

// Cells 1-64 (index 0 unused): cell = 8 * (row - 1) + column, row 1 at the top.
// 0 empty, 1 a player's stone, 5 a computer's stone. The sum of four cells is p + 5q for p player
// and q computer stones, so a window of four is read by its sum.
using Board = std::array<std::int16_t, 65>;
inline constexpr std::int16_t emptyCell = 0;
inline constexpr std::int16_t playerStone = 1;
inline constexpr std::int16_t computerStone = 5;

constexpr int cellIndex(int column, int row) {
    return 8 * (row - 1) + column;
}
constexpr int columnOf(int cell) {
    return (cell - 1) % 8 + 1;
}

extern Board board;
// Columns 1-8 (index 0 unused): 1 when the computer's random choice must not take the column.
extern std::array<std::int16_t, 9> columnBlocked;

// The three levels as levelName holds them, in code page 437.
inline constexpr std::string_view beginnerLevel = "ANFÄNGER"_cp437;
inline constexpr std::string_view skilledLevel = "KÖNNER"_cp437;
inline constexpr std::string_view expertLevel = "EXPERTE"_cp437;

extern std::string levelName;  // one of the three levels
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
// The text row of the options menu's pointer: 4, 6, ..., 22.
extern int pointerRow;
// 0 after a drop found the column full, so that the next pass of the player's move buzzes.
extern int landingFound;

// What the key the program waits for answers. Each procedure that waits for a key says so here
// before it polls; the input adapter reads it to turn a click or a pad button into keys.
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
