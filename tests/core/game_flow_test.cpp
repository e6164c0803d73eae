// The error screen and the delay on the time of day.
#include <gtest/gtest.h>

#include "core/game_flow.h"

#include "core/state.h"
#include "platform/colours.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "player/options_menu.h"
#include "screens/game_screen.h"
#include "screens/screen_checks.h"
#include "support/game_table.h"
#include "support/scripted_machine.h"

namespace kolumbra {
namespace {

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
    resetState();
    try {
        runProgram();
    } catch (const ScriptEnded&) {
    }
}

int stonesOf(std::int16_t side) {
    int count = 0;
    for (int cell = 1; cell <= 64; ++cell) {
        count += board[static_cast<std::size_t>(cell)] == side;
    }
    return count;
}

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
        const bool stillAsked = testing::cellShows(pc.ega(), 3, 6, 'W', colour::blue);
        EXPECT_EQ(stillAsked, !c.asked) << c.answer;
        if (c.asked) {
            EXPECT_EQ(pc.ega().pixel(52, 30), colour::green) << c.answer << ": the player's move";
        }
    }
}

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

TEST(GameFlow, ATimeOutOpensTheMenuOverTheAbandonedBoardThenANewGameAsks) {
    testing::ScriptedMachine inMenu(std::string(toTheQuestion) + "j Down wait:20");
    runScript(inMenu);
    EXPECT_EQ(stonesOf(playerStone), 1) << "the abandoned game stays on the board";
    EXPECT_EQ(stonesOf(computerStone), 1);
    EXPECT_EQ(gamePaused, 0);
    EXPECT_EQ(secondsLeft, 15);
    EXPECT_EQ(inMenu.ega().pixel(486, 80), colour::lightGrey) << "continuing is hatched";
    EXPECT_EQ(inMenu.ega().pixel(610, 330), colour::white) << "the bar is full";

    testing::ScriptedMachine asked(std::string(toTheQuestion) + "j Down wait:20 Enter");
    runScript(asked);
    EXPECT_EQ(stonesOf(playerStone) + stonesOf(computerStone), 0);
    EXPECT_TRUE(testing::cellShows(asked.ega(), 3, 6, 'W', colour::blue)) << "the question";
    const auto [x, y] = cellCentre(1, 8);
    EXPECT_EQ(asked.ega().pixel(x - 16, y), colour::darkGrey) << "the holes are empty again";
}

TEST(GameFlow, TheFirstTickAfterATimeOutComesOnePeriodAfterTheNextMoveBegins) {
    for (const auto& [wait, ticked] : {std::pair{"0.9", false}, {"1.1", true}}) {
        testing::ScriptedMachine pc(std::string(toTheQuestion) +
                                    "j Down wait:20 Enter j wait:" + wait);
        runScript(pc);
        EXPECT_EQ(secondsLeft, ticked ? 14 : 15) << wait;
    }
}

TEST(GameFlow, AFailureShowsTheErrorScreenThenRestartsWithTheStartUpSettings) {
    // Beginner, 5 seconds, sound off, a new game, then a service fails in the player's move.
    testing::ScriptedMachine pc(std::string("Enter Enter ") +
                                "Down Down Enter Down Down Down Down Down Enter Down Enter " +
                                "Up Up Up Up Up Up Up Up Enter j Right x wait:1 Enter wait:3");
    int keysTyped = 0;
    bool failed = false;
    pc.front.beforeEachKey([&] {
        if (++keysTyped == 25 && !failed) {
            failed = true;
            throw Failure("a service failed");
        }
    });
    runScript(pc);
    ASSERT_TRUE(failed);
    EXPECT_EQ(pc.ega().screenMode(), ScreenMode::graphics) << "the title screen after the key";
    EXPECT_EQ(fromCp437(levelName), "EXPERTE");
    EXPECT_EQ(thinkTime, 15);
    EXPECT_EQ(soundOn, 1);
    EXPECT_EQ(secondsLeft, 5) << "no tick ran after the failure";
    EXPECT_TRUE(testing::textShows(pc.ega(), 10, 20, "K O L U M B R A", colour::white));
}

TEST(FailureHandler, ShowsTheErrorScreenAndWaitsForAKey) {
    testing::ScriptedMachine pc("Enter");
    resetState();
    setScreenMode(ScreenMode::graphics);
    failureHandler();
    const Ega& ega = pc.ega();
    EXPECT_EQ(ega.screenMode(), ScreenMode::text);
    EXPECT_EQ(rowText(ega, 1), "UNERWARTETER FEHLER AUFGETRETEN !!!");
    EXPECT_EQ(ega.cell(1, 1).foreground, 4);
    EXPECT_TRUE(ega.cell(1, 1).blink);
    EXPECT_EQ(rowText(ega, 2), "");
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
    EXPECT_THROW(failureHandler(), ScriptEnded) << "the typed-ahead key was discarded";
}

TEST(WaitSeconds, EndsWithTheFirstClockStepPastTheTime) {
    testing::ScriptedMachine pc;
    const double start = secondsSinceMidnight();
    waitSeconds(0.5);
    EXPECT_NEAR(secondsSinceMidnight() - start, 10 / 18.2, 1e-9) << "nine steps are only 0.49 s";
}

}  // namespace
}  // namespace kolumbra
