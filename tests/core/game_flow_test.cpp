// The error screen and the delay on the time of day.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/game_flow.h"

#include "core/helpers.h"
#include "core/outcome.h"
#include "core/state.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "player/options_menu.h"
#include "screens/game_screen.h"
#include "screens/screen_checks.h"
#include "support/game_table.h"
#include "support/scripted_machine.h"

namespace kolumbra {
namespace {

// Reads the row cell by cell from column 1 and cuts the blanks that pad it on the right. On a row
// of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is the empty
// string; the check of row 2 in the failure handler's test rests on that.
std::string rowText(const Ega& ega, int row) {
    std::string text;
    for (int column = 1; column <= textColumns; ++column) {
        text.push_back(static_cast<char>(ega.cell(row, column).character));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Through the logo, the title screen's start and the menu's new game to the who-begins question.
constexpr const char* toTheQuestion = "Enter Enter Enter ";

// Runs the whole program from start-up until its script ends.
void runScript(testing::ScriptedMachine&) {
    // runProgram() takes no argument, so a machine must already stand when this is called. The end
    // of the script surfaces as ScriptEnded from wherever the program then is. Only that exception
    // is caught, so anything else that escapes the program still fails the test.
    try {
        runProgram();
    } catch (const ScriptEnded&) {
    }
}

// Cells are numbered from 1 to 64, so index 0 is left out. Each comparison adds 1 when the cell
// holds the side's stone and 0 otherwise.
int stonesOf(std::int16_t side) {
    int count = 0;
    for (int cell = 1; cell <= 64; ++cell) {
        count += board[static_cast<std::size_t>(cell)] == side;
    }
    return count;
}

// After "j" the player is to move on an empty board, so no computer stone may be there. After "n"
// the computer has already placed its first stone by the time the script ends. The last case sends
// four other keys, which must leave both the board and the question as they were.
TEST(GameFlow, TheWhoBeginsQuestionTakesJOrNInEitherCaseAndIgnoresAllElse) {
    struct Case {
        const char* answer;
        int computerStones;
        bool asked;
    };
    const Case cases[] = {
        {"j", 0, true},
        {"J", 0, true},
        {"n", 1, true},
        {"N", 1, true},
        {"Esc Enter Up x", 0, false},
    };
    for (const Case& c : cases) {
        testing::ScriptedMachine pc(std::string(toTheQuestion) + c.answer);
        runScript(pc);
        EXPECT_EQ(stonesOf(computerStone), c.computerStones) << c.answer;
        // One blue letter of the question stands for the whole: while it is there the question is
        // still open, and an accepted answer must have removed it.
        const bool stillAsked = testing::cellShows(pc.ega(), 3, 6, 'W', colour::blue);
        EXPECT_EQ(stillAsked, !c.asked) << c.answer;
        if (c.asked) {
            EXPECT_EQ(pc.ega().pixel(52, 30), colour::green) << c.answer << ": the player's move";
        }
    }
}

// The level is set by walking the real menu, not by assigning it here, so moveAtLevel() works with
// exactly what the menu stored. The board is emptied first, so one computer stone at the end means
// that one move was made, no more and no less.
TEST(GameFlow, TheLevelDispatchKnowsEachLevelAsTheMenuSetsIt) {
    for (const char* keys :
         {"Down Down Enter", "Down Down Down Enter", "Down Down Down Down Enter"}) {
        testing::GameTable table(keys);
        table.runUntilScriptEnds(optionsMenu);
        board.fill(emptyCell);
        moveAtLevel();
        EXPECT_EQ(stonesOf(computerStone), 1) << keys << " gives " << fromCp437(levelName);
    }
}

// The player drops one stone, the computer answers with one, and then 20 seconds without a key
// outlast the 15 seconds of think time. The first run stops in the menu that follows; the second
// adds an Enter there.
TEST(GameFlow, ATimeOutOpensTheMenuOverTheAbandonedBoardThenANewGameAsks) {
    testing::ScriptedMachine inMenu(std::string(toTheQuestion) + "j Down wait:20");
    runScript(inMenu);
    EXPECT_EQ(stonesOf(playerStone), 1) << "the abandoned game stays on the board";
    EXPECT_EQ(stonesOf(computerStone), 1);
    EXPECT_EQ(gamePaused, 0);
    EXPECT_EQ(secondsLeft, 15);
    EXPECT_EQ(inMenu.ega().pixel(486, 80), colour::lightGrey) << "continuing is hatched";
    // The first of 15 ticks moves the bar's left end to 610 and paints from there on cyan, so
    // white at 610 means that not even one tick has been taken off.
    EXPECT_EQ(inMenu.ega().pixel(610, 330), colour::white) << "the bar is full";

    // The first script is used up, so the whole path is played again on a new machine with one
    // more key, the Enter that picks the new game.
    testing::ScriptedMachine asked(std::string(toTheQuestion) + "j Down wait:20 Enter");
    runScript(asked);
    EXPECT_EQ(stonesOf(playerStone) + stonesOf(computerStone), 0);
    EXPECT_TRUE(testing::cellShows(asked.ega(), 3, 6, 'W', colour::blue)) << "the question";
    // cellCentre takes the column first, then the row: this is the bottom hole of column 1. The
    // sample lies 16 pixels left of the centre.
    const auto [x, y] = cellCentre(1, 8);
    EXPECT_EQ(asked.ega().pixel(x - 16, y), colour::darkGrey) << "the holes are empty again";
}

// The two waits bracket the one-second period: 0.9 s into the new move all 15 seconds must be
// left, and at 1.1 s one tick must have come. A period still running from before the time-out
// could put the first tick elsewhere.
TEST(GameFlow, TheFirstTickAfterATimeOutComesOnePeriodAfterTheNextMoveBegins) {
    for (const auto& [wait, ticked] : {std::pair{"0.9", false}, {"1.1", true}}) {
        testing::ScriptedMachine pc(std::string(toTheQuestion) +
                                    "j Down wait:20 Enter j wait:" + wait);
        runScript(pc);
        EXPECT_EQ(secondsLeft, ticked ? 14 : 15) << wait;
    }
}

// A service fails in each part of the program in turn: the error screen comes, a key brings the
// title screen, and the game starts again with the start-up settings and no clock running.
TEST(GameFlow, AFailureAnywhereShowsTheErrorScreenThenRestartsWithTheStartUpSettings) {
    // Beginner, 5 seconds and the sound off, then a new game: 22 keys.
    const std::string changedSettings =
        "Enter Enter Down Down Enter Down Down Down Down Down Enter Down Enter "
        "Up Up Up Up Up Up Up Up Enter ";
    // The kind of moment at which the failure is thrown: before a key is handed over, during a
    // busy wait, or before a sound starts.
    enum class Strike { atKey, inBusyWait, inSound };
    struct Case {
        const char* where;
        std::string script;
        Strike strike;
        // Whether the moment has come, given the keys typed so far and the sound about to start.
        std::function<bool(int keys, const Ega&, double frequency_hz)> now;
    };
    // The key is captured by value because the returned predicate outlives this call. Counting
    // starts at 1 and includes the key about to be delivered: in "Left Left Enter z", atKey(4)
    // strikes at z, when the Enter has already opened the page.
    const auto atKey = [](int key) {
        return [key](int keys, const Ega&, double) { return keys == key; };
    };
    // Each predicate must hold only within the part it names. The computer's move, for example, is
    // told by the player having more stones on the board while a red stone shows at the top, so
    // the answer has not landed yet. Keys 23 and 24 are the ones that follow the 22 of
    // changedSettings.
    const Case cases[] = {
        {"the logo's tune", "", Strike::inSound, [](int, const Ega&, double) { return true; }},
        {"the title screen", "wait:3 Right", Strike::atKey, atKey(1)},
        {"the instructions page", "wait:3 Left Left Enter z", Strike::atKey, atKey(4)},
        {"the options menu", changedSettings + "Down", Strike::atKey, atKey(23)},
        {"the who-begins question", changedSettings + "j", Strike::atKey, atKey(23)},
        {"the player's slide", changedSettings + "j Right", Strike::inBusyWait,
         [](int keys, const Ega&, double) { return keys == 24; }},
        {"the computer's move", changedSettings + "j Down", Strike::inBusyWait,
         [](int, const Ega& ega, double) {
             return stonesOf(playerStone) > stonesOf(computerStone) &&
                    ega.pixel(386, 30) == colour::red;
         }},
        {"the think-time clock's tick", "Enter Enter Enter j wait:2", Strike::inSound,
         [](int, const Ega&, double frequency_hz) { return frequency_hz == 200; }},
        {"the effect of a win", "Enter Enter Down Down Enter Up Up Enter j Down Down Down Down",
         Strike::inBusyWait,
         [](int, const Ega&, double) {
             return gameOver == 1 && findOutcome(board) == Outcome::playerWins;
         }},
    };
    for (const Case& c : cases) {
        // The two keys added to each script are the ones the failure needs: x leaves the error
        // screen, and Enter leaves the title screen.
        testing::ScriptedMachine pc(c.script + " x Enter");
        int keys = 0;
        int keysAfterFailure = -1;
        int secondsLeftAtFailure = 0;
        bool errorScreenShown = false;
        bool titleScreenShown = false;
        const auto strike = [&](Strike kind, double frequency_hz) {
            // The test for a negative count makes the failure strike once. Without it the first
            // case, whose predicate is always true, would throw again at the next sound, and the
            // error screen plays tones itself.
            if (c.strike == kind && keysAfterFailure < 0 && c.now(keys, pc.ega(), frequency_hz)) {
                keysAfterFailure = 0;
                secondsLeftAtFailure = secondsLeft;
                throw Failure("a service failed");
            }
        };
        // The order matters: the screens are checked before strike() may set the count to 0, so
        // the key at which the failure strikes is not taken for one that follows it. The next key
        // then finds count 1 and the error screen, the one after it count 2 and the title screen.
        pc.front.beforeEachKey([&] {
            ++keys;
            if (keysAfterFailure >= 0 && ++keysAfterFailure == 1) {
                errorScreenShown = pc.ega().screenMode() == ScreenMode::text &&
                                   rowText(pc.ega(), 1) == "UNERWARTETER FEHLER AUFGETRETEN !!!";
            } else if (keysAfterFailure == 2) {
                titleScreenShown =
                    testing::textShows(pc.ega(), 10, 20, "K O L U M B R A", colour::white);
            }
            strike(Strike::atKey, 0);
        });
        pc.front.beforeEachBusyWait([&] { strike(Strike::inBusyWait, 0); });
        pc.front.beforeEachSound(
            [&](const ToneSegment& tone) { strike(Strike::inSound, tone.frequency_hz); });
        runScript(pc);
        ASSERT_EQ(keysAfterFailure, 2) << c.where << ": the failure and two keys after it";
        EXPECT_TRUE(errorScreenShown) << c.where;
        EXPECT_TRUE(titleScreenShown) << c.where;
        EXPECT_EQ(pc.ega().screenMode(), ScreenMode::graphics) << c.where;
        EXPECT_EQ(fromCp437(levelName), "EXPERTE") << c.where;
        EXPECT_EQ(thinkTime, 15) << c.where;
        EXPECT_EQ(soundOn, 1) << c.where;
        EXPECT_EQ(gamePaused, 0) << c.where;
        EXPECT_EQ(secondsLeft, secondsLeftAtFailure) << c.where << ": no tick after the failure";
    }
}

TEST(FailureHandler, ShowsTheErrorScreenAndWaitsForAKey) {
    testing::ScriptedMachine pc("Enter");
    resetState();
    // Starting in graphics mode proves that the handler itself switches to text.
    setScreenMode(ScreenMode::graphics);
    failureHandler();
    const Ega& ega = pc.ega();
    EXPECT_EQ(ega.screenMode(), ScreenMode::text);
    EXPECT_EQ(rowText(ega, 1), "UNERWARTETER FEHLER AUFGETRETEN !!!");
    EXPECT_EQ(ega.cell(1, 1).foreground, 4);
    EXPECT_TRUE(ega.cell(1, 1).blink);
    EXPECT_EQ(rowText(ega, 2), "");
    // rfind with position 0 can match only at the start of the row, so this is a prefix test. The
    // prefix has 26 characters, so a length above 27 asks for at least two more after it.
    EXPECT_EQ(rowText(ega, 3).rfind("Wenden Sie sich bitte an: ", 0), 0U);
    EXPECT_GT(rowText(ega, 3).size(), 27U) << "a contact address follows";
    EXPECT_EQ(ega.cell(3, 1).foreground, 7);
    EXPECT_EQ(rowText(ega, 4), "Beliebige Taste startet das Spiel neu...");
    ASSERT_EQ(pc.host.tones().size(), 4U) << "four Cs, whatever the sound setting";
    EXPECT_EQ(pc.host.tones()[0].frequency_hz, 1047);
}

TEST(FailureHandler, DiscardsKeysTypedBeforeTheScreenWasUp) {
    testing::ScriptedMachine pc("x");
    resetState();
    pc.host.waitUntil(0, Wake::onInput);  // the key is typed before the handler starts
    // With x thrown away the handler asks for another key, and the empty script answers with
    // ScriptEnded. Had x been accepted, the handler would have returned normally.
    EXPECT_THROW(failureHandler(), ScriptEnded) << "the typed-ahead key was discarded";
}

TEST(WaitSeconds, EndsWithTheFirstClockStepPastTheTime) {
    testing::ScriptedMachine pc;
    const double start = secondsSinceMidnight();
    waitSeconds(0.5);
    // The clock moves in steps of 1/18.2 s. Half a second is 9.1 steps, so the wait ends on the
    // tenth, after about 0.549 s.
    EXPECT_NEAR(secondsSinceMidnight() - start, 10 / 18.2, 1e-9) << "nine steps are only 0.49 s";
}

}  // namespace
}  // namespace kolumbra
