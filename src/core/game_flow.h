#pragma once

namespace kolumbra {

// The whole program: the logo screen, then from the restart point the title screen, the game
// screen, the options menu and game after game; a failure anywhere shows the error screen and
// starts again at the restart point. Ends only by a signal that ends the program.
void runProgram();

// Clears the board and the state of a game, asks who begins, lets the computer open when the
// player says "N", then plays the game to its end and opens the options menu over it.
void startNewGame();

// Asks "Wollen Sie mit dem ersten Zug beginnen? (J/N)" in the strip above the board until "J" or
// "N" (either case) comes, into firstMoveAnswer, then erases the question.
void askWhoBegins();

// The computer's move at the level levelName names; none when it names no level.
void moveAtLevel();

// The error screen: a tune, the message in text mode, and a key to go on.
void failureHandler();

}  // namespace kolumbra
