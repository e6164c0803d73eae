#include "core/game_flow.h"

#include <string>

#include "core/state.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "screens/game_screen.h"
#include "screens/logo_screen.h"
#include "screens/port_settings.h"
#include "screens/title_screen.h"

namespace kolumbra {

namespace {

// Seeding, settings, title screen and game screen: where a failure restarts the program.
void restartPoint() {
    seedRandom(secondsSinceMidnight());
    soundOn = 1.0F;
    levelName = std::string("EXPERTE"_cp437);
    gamePaused = 0.0F;
    thinkTime = 15;
    showTitleScreen();
    drawGameScreen();
    drawBoardHoles();
    // The game itself is not there yet: the board waits for a key, then the program ends.
    while (readKey().empty()) {
    }
}

}  // namespace

void runProgram() {
    bool logoShown = false;
    for (;;) {
        try {
            if (!logoShown) {
                logoShown = true;
                clearScreen();
                showLogoScreen();
            }
            restartPoint();
            return;
        } catch (const Failure&) {
            failureHandler();
        }
    }
}

void failureHandler() {
    playMusic("L16O4ccccp4");
    setScreenMode(ScreenMode::text);
    setColour(20);
    printLine("UNERWARTETER FEHLER AUFGETRETEN !!!");
    printLine("");
    setColour(7);
    printLine(std::string("Wenden Sie sich bitte an: ") + std::string(portContactAddress));
    printLine("Beliebige Taste startet das Spiel neu...");
    for (int discard = 0; discard < 8; ++discard) {
        readKey();
    }
    while (readKey().empty()) {
    }
}

void waitSeconds(double seconds) {
    const double start = secondsSinceMidnight();
    while (secondsElapsedSince(start) <= seconds) {
    }
}

}  // namespace kolumbra
