#include "core/game_flow.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "core/outcome.h"
#include "core/state.h"
#include "core/think_time.h"
#include "opponent/computer_move.h"
#include "opponent/levels.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "player/options_menu.h"
#include "player/player_move.h"
#include "screens/game_screen.h"
#include "screens/logo_screen.h"
#include "screens/port_settings.h"
#include "screens/title_screen.h"

namespace kolumbra {

namespace {

void startUpSettings() {
    soundOn = 1;
    levelName = levelNameOf(Level::expert);
    gamePaused = 0;
    thinkTime = 15;
}

// The turn loop: the player, then the computer at its level, each followed by the check for a
// win or a draw, until one is found.
void playGame() {
    for (;;) {
        playerMove();
        checkOutcome();
        if (gameOver > 0) {
            return;
        }
        moveAtLevel();
        checkOutcome();
        if (gameOver > 0) {
            return;
        }
    }
}

// Seeding, settings, title screen, game screen, the menu and then game after game: where a
// failure restarts the program.
void restartPoint() {
    seedRandom(secondsSinceMidnight());
    startUpSettings();
    showTitleScreen();
    drawGameScreen();
    drawBoardHoles();
    optionsMenu();
    armSecondTimer(1, thinkTimeTick);
    thinkTimeArmed = true;
    for (;;) {
        try {
            startNewGame();
        } catch (const ThinkTimeOut&) {
            // The tick has warned, paused and disabled the clock; the abandoned board stays on
            // screen while the menu is open.
            optionsMenu();
            drawBoardHoles();
        }
    }
}

}  // namespace

void runProgram() {
    try {
        clearScreen();
        showLogoScreen();
    } catch (const Failure&) {
        failureHandler();
    }
    for (;;) {
        try {
            restartPoint();
        } catch (const Failure&) {
            failureHandler();
        }
    }
}

void startNewGame() {
    columnBlocked.fill(0);
    timeBarX = 0;
    columnChosen = 0;
    clearMessageStrip();
    board.fill(emptyCell);
    cursorX = 0;
    moveColumn = 0;
    askWhoBegins();
    if (firstMoveAnswer == "N") {
        moveAtLevel();
    }
    setColour(colour::white);
    moveCursor(6, 59);
    printLine("   Spiel fortsetzen");
    gameOver = 0;
    playGame();
    gamePaused = 0;
    hatchContinueLabel();
    optionsMenu();
    drawBoardHoles();
}

void askWhoBegins() {
    moveCursor(whoBeginsQuestionRow, whoBeginsQuestionColumn);
    setColour(colour::blue);
    printLine(whoBeginsQuestion);
    keyWait = KeyWait::firstMove;
    do {
        firstMoveAnswer = readKey();
        std::ranges::transform(firstMoveAnswer, firstMoveAnswer.begin(), [](char c) {
            return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        });
    } while (firstMoveAnswer != "J" && firstMoveAnswer != "N");
    moveCursor(whoBeginsQuestionRow, whoBeginsQuestionColumn);
    printLine(std::string(whoBeginsQuestion.size(), ' '));
}

void moveAtLevel() {
    if (const std::optional<Level> level = levelNamed(levelName)) {
        levelMove(*level);
    }
}

void failureHandler() {
    // A failure during the player's move leaves the clock running: no tick may paint over the
    // error screen or the title screen after it.
    if (thinkTimeArmed) {
        disableSecondTimer();
    }
    playMusic("L16O4ccccp4");
    setScreenMode(ScreenMode::text);
    setColour(20);
    printLine("UNERWARTETER FEHLER AUFGETRETEN !!!");
    printLine("");
    setColour(colour::lightGrey);
    printLine(std::string("Wenden Sie sich bitte an: ") + std::string(portContactAddress));
    printLine("Beliebige Taste startet das Spiel neu...");
    for (int discard = 0; discard < 8; ++discard) {
        readKey();
    }
    keyWait = KeyWait::anyKey;
    waitForKey();
}

}  // namespace kolumbra
