/*
 * Runs the options panel as a loop: wait for a key while the pointer blinks, then move the pointer
 * or act on the entry in its row. The screen row in pointerRow is the selection itself, so the
 * tables and the enum of entries must match the printed panel. Choices are written straight to the
 * shared game state, such as levelName, thinkTime and soundOn. The loop ends when an entry answers
 * leave or when quitting throws ProgramEnd.
 */
#include "player/options_menu.h"

#include <array>
#include <cmath>
#include <string_view>

#include "core/game_flow.h"
#include "core/state.h"
#include "core/think_time.h"
#include "opponent/levels.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/key_codes.h"
#include "platform/services.h"
#include "screens/game_screen.h"

namespace kolumbra {

namespace {

// Entries stand on every second row from 4 to 22. The pointer moves in steps of 2, so both limits
// must stay even.
constexpr int firstRow = 4;
constexpr int lastRow = 22;
constexpr int pointerColumn = 57;
constexpr int markerColumn = 79;
constexpr int labelColumn = 59;
constexpr std::string_view pointer = "\x10";
constexpr std::string_view marker = "\x11";
// How long the pointer shows in each of its two colours.
constexpr double blinkPhase_s = 0.15;

// One row of a group of three. Levels leave thinkTime at 0 and think times leave level empty; each
// group is compared only by its own field.
struct Choice {
    int row;
    std::string_view level;
    float thinkTime;
};

constexpr std::array<Choice, 3> levels{{
    {8, levelNameOf(Level::beginner), 0},
    {10, levelNameOf(Level::skilled), 0},
    {12, levelNameOf(Level::expert), 0},
}};
constexpr std::array<Choice, 3> thinkTimes{{
    {14, {}, 15},
    {16, {}, 10},
    {18, {}, 5},
}};

// The values are screen rows, unscoped so that the int pointerRow can be switched on directly.
// Rows 8 to 18 belong to the two tables above.
enum Item {
    newGameItem = 4,
    continueItem = 6,
    speakerItem = 20,
    quitItem = 22,
};

void printAt(int row, int column, std::string_view cp437) {
    moveCursor(row, column);
    printLine(cp437);
}

void erasePointer() {
    // Works on the current pointerRow, so it must be called before the row changes, or the old
    // pointer stays on the screen.
    printAt(pointerRow, pointerColumn, " ");
}

// The marker behind the chosen entry of a group, blanks behind the others.
template <typename IsChosen>
void markGroup(const std::array<Choice, 3>& group, IsChosen&& isChosen) {
    setColour(colour::lightCyan);
    for (const Choice& choice : group) {
        printAt(choice.row, markerColumn, isChosen(choice) ? marker : " ");
    }
}

void markLevel() {
    markGroup(levels, [](const Choice& choice) { return levelName == choice.level; });
}

void markThinkTime() {
    // Exact comparison of floats holds here because thinkTime is set from these same whole
    // numbers.
    markGroup(thinkTimes, [](const Choice& choice) { return thinkTime == choice.thinkTime; });
}

void tickIfSoundOn(double frequency_hz, double duration_ticks) {
    if (soundOn != 0) {
        playTone(frequency_hz, duration_ticks);
    }
}

// The pointer blinks blue and white until a key comes: each colour stays while the keyboard is
// polled for one phase, measured from the clock read just before the pointer is printed.
std::string awaitKeyWithBlinkingPointer() {
    keyWait = KeyWait::menuItem;
    for (;;) {
        for (const int colour : {colour::blue, colour::white}) {
            const double phaseStart = secondsSinceMidnight();
            setColour(colour);
            printAt(pointerRow, pointerColumn, pointer);
            std::string key;
            // The keyboard is read at least once in each phase, and a key skips the clock test, so
            // it is returned without waiting for the colour to change.
            do {
                key = readKey();
            } while (key.empty() && withinSeconds(phaseStart, blinkPhase_s));
            if (!key.empty()) {
                return key;
            }
        }
    }
}

// The bar as the ticks so far would have left it, so that bar and count agree.
void drawTimeLeft() {
    // Example: with a think time of 15 and 10 seconds left, 5 ticks are gone at nearbyint(100 /
    // 15) = 7 pixels each, so the edge stands 35 pixels left of timeBarRight. The rounded steps
    // can add up to more than 100 (15 * 7 = 105), hence the stop at timeBarLeft.
    const int ticksGone = static_cast<int>(std::nearbyint(thinkTime)) - secondsLeft;
    drawFullTimeBar();
    timeBarX = 0;
    if (ticksGone > 0) {
        const int perTick = static_cast<int>(std::nearbyint(100 / thinkTime));
        timeBarX =
            static_cast<std::int16_t>(std::max(timeBarLeft, timeBarRight - ticksGone * perTick));
        paintConsumedTime();
    }
}

// A new game from inside a paused one: the board is cleared here and the player's move starts
// afresh; the veto flags of the abandoned game stay.
void startNewGameInPlace() {
    // Tells chooseColumn, once the menu returns, to give up the interrupted move; playerMove then
    // begins again with startMove, which clears the flag.
    menuNewGame = 1;
    drawBoardHoles();
    board.fill(emptyCell);
    askWhoBegins();
    if (firstMoveAnswer == "N") {
        moveAtLevel();
    }
}

// The picture closes in black from the bottom and the top at once, then the text screen.
void closeCurtain() {
    erasePointer();
    // With its palette entry at 0, light magenta shows as black, so the lines below darken the
    // picture.
    setPaletteEntry(colour::lightMagenta, 0);
    // Each pass blackens one row from either end: rows 349 and 0 first, 175 and 174 last, which
    // makes all 350.
    for (int i = 1; i <= 175; ++i) {
        drawLine(0, 350 - i, 640, 350 - i, colour::lightMagenta);
        drawLine(0, i - 1, 640, i - 1, colour::lightMagenta);
    }
    setColour(0, 0);
    clearScreen();
    setScreenMode(ScreenMode::text);
    // Reset only after the screen is cleared, or the curtain would light up in its own colour.
    resetPalette();
    setColour(colour::lightGrey);
    printLine(" ");
}

// Whether optionsMenu waits for another key or returns to its caller.
enum class Next { stay, leave };

Next actOnItem() {
    for (const Choice& choice : levels) {
        if (pointerRow == choice.row) {
            // Compared before the assignment, so the tone sounds only when the level really
            // changes.
            if (levelName != choice.level) {
                tickIfSoundOn(300, 0.1);
            }
            levelName = choice.level;
            markLevel();
            return Next::stay;
        }
    }
    for (const Choice& choice : thinkTimes) {
        if (pointerRow == choice.row) {
            if (thinkTime != choice.thinkTime) {
                tickIfSoundOn(300, 0.1);
            }
            thinkTime = choice.thinkTime;
            markThinkTime();
            // Choosing a think time restarts the count even if it was already the chosen one, so a
            // continued game does not keep its old count.
            resetSecondsLeft();
            return Next::stay;
        }
    }
    switch (pointerRow) {
        case speakerItem:
            if (soundOn == 1) {
                setColour(colour::blue);
                printAt(speakerItem, labelColumn, "PC-Lautsprecher AUS");
                soundOn = 0;
            } else {
                // Played without asking soundOn, which is still off at this point. The blank that
                // leads the new label makes both texts 19 characters wide, so each fully covers
                // the other.
                playTone(300, 0.1);
                setColour(colour::blue);
                printAt(speakerItem, labelColumn, " PC-Lautsprecher AN");
                soundOn = 1;
            }
            return Next::stay;
        case newGameItem:
            resetSecondsLeft();
            erasePointer();
            clearMessageStrip();
            // Without a paused game there is no move to restart, and returning is enough.
            if (gamePaused == 1) {
                startNewGameInPlace();
            }
            return Next::leave;
        case continueItem:
            if (gamePaused == 1) {
                // The menu has drawn a full bar, so the used part is restored before the timer
                // starts counting again.
                drawTimeLeft();
                enableSecondTimer();
                erasePointer();
                return Next::leave;
            }
            tickIfSoundOn(37, 1);
            return Next::stay;
        case quitItem:
            closeCurtain();
            throw ProgramEnd{};
        default:
            return Next::stay;
    }
}

}  // namespace

void optionsMenu() {
    drawFullTimeBar();
    timeBarX = 0;
    pointerRow = firstRow;
    markLevel();
    markThinkTime();
    for (;;) {
        switch (keyCode(awaitKeyWithBlinkingPointer())) {
            case keyCodes::down:
            case '2':
                erasePointer();
                tickIfSoundOn(32000, 0.03);
                // Wraps round at both ends: down from row 22 leads to 4, and up from 4 leads to
                // 22.
                pointerRow = pointerRow < lastRow ? pointerRow + 2 : firstRow;
                break;
            case keyCodes::up:
            case '8':
                tickIfSoundOn(32000, 0.03);
                erasePointer();
                pointerRow = pointerRow > firstRow ? pointerRow - 2 : lastRow;
                break;
            case keyCodes::enter:
            case keyCodes::space:
                if (actOnItem() == Next::leave) {
                    return;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace kolumbra
