// The soak's own checks: they tell the screens apart, find each kind of broken state, and a
// session in this process ends as the same session run alone would.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/game_flow.h"
#include "core/state.h"
#include "platform/colours.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "soak/invariants.h"
#include "soak/run.h"
#include "soak/session.h"
#include "support/game_table.h"
#include "support/scripted_machine.h"

namespace kolumbra::soak {
namespace {

// Each run ends when its script runs out, and the picture left at that moment is examined. The
// title screen starts on its start button, so two steps left lead to the instructions and one to
// the information page.
TEST(SoakScreens, AreToldApartByTheirPixels) {
    const std::pair<const char*, Screen> cases[] = {
        {"", Screen::logo},
        {"wait:3", Screen::title},
        {"wait:3 Left Left Enter", Screen::instructions},
        {"wait:3 Left Enter", Screen::information},
        {"wait:3 Enter", Screen::game},
        {"wait:3 Enter Enter j", Screen::game},
    };
    for (const auto& [script, screen] : cases) {
        testing::ScriptedMachine pc(script);
        try {
            runProgram();
        } catch (const ScriptEnded&) {
        }
        EXPECT_EQ(screenShown(pc.ega()), screen) << script;
    }
    testing::ScriptedMachine failing("wait:3 Enter");
    // The exception comes up where the program is about to get a key, and the program is expected
    // to answer it with the error screen.
    failing.front.beforeEachKey([] { throw Failure("a service failed"); });
    try {
        runProgram();
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(screenShown(failing.ega()), Screen::error);
}

TEST(SoakInvariants, HoldOnAFreshGameScreenAndNameEachBreak) {
    struct Case {
        const char* broken;
        std::function<void()> breakIt;
    };
    // Each case breaks exactly one rule, or the count of 1 below would fail. A 3 in row 8 cannot
    // float and counts for neither side, and a single player's stone in row 7 keeps the counts
    // within one of each other.
    const Case cases[] = {
        {"row 8 holds 3", [] { board[cellIndex(2, 8)] = 3; }},
        {"floats over an empty cell", [] { board[cellIndex(4, 7)] = playerStone; }},
        {"3 player's stones against 1",
         [] {
             board[cellIndex(1, 8)] = board[cellIndex(2, 8)] = board[cellIndex(3, 8)] = 1;
             board[cellIndex(4, 8)] = computerStone;
         }},
        {"gamePaused is 0.5", [] { gamePaused = 0.5F; }},
        {"columnBlocked is 2", [] { columnBlocked[5] = 2; }},
        {"levelName is 'ANF'", [] { levelName = "ANF"; }},
        {"thinkTime is 17", [] { thinkTime = 17; }},
        {"secondsLeft 16 outside 0-15", [] { secondsLeft = 16; }},
        {"timeBarX 512 outside the bar",
         [] {
             // 512 lies left of the bar, whose first column is 517, so the whole bar counts as
             // used up and must be painted cyan to leave timeBarX the only report.
             timeBarX = 512;
             fillBox(517, 328, 617, 334, colour::cyan);
         }},
        {"cursorX 32 is over no column", [] { cursorX = 32; }},
        {"the trough's frame shows colour 3 at (515, 330)",
         [] { drawLine(515, 330, 515, 330, colour::cyan); }},
        {"the trough's margin shows colour 15 at (516, 327)",
         [] { drawLine(516, 327, 516, 327, colour::white); }},
        {"the bar's consumed part shows colour 15 at (610, 328)", [] { timeBarX = 610; }},
        {"the bar's part left shows colour 3 at (603, 328)",
         [] {
             // The columns from 610 on are rightly cyan; 603 to 609 should still be white, and the
             // scan from the left meets 603 first.
             timeBarX = 610;
             fillBox(603, 328, 617, 334, colour::cyan);
         }},
    };
    {
        testing::GameTable table;
        EXPECT_TRUE(brokenInvariants(table.pc.ega()).empty());
    }
    for (const Case& c : cases) {
        // Every case needs a new table: a break left over from the one before would add a second
        // report.
        testing::GameTable table;
        c.breakIt();
        const std::vector<std::string> broken = brokenInvariants(table.pc.ega());
        ASSERT_EQ(broken.size(), 1U) << c.broken << (broken.empty() ? "" : ": " + broken[0]);
        EXPECT_NE(broken[0].find(c.broken), std::string::npos) << broken[0];
    }
}

TEST(SoakSessions, AreRepeatableAfterOtherSessionsRanInTheSameProcess) {
    const Session first = randomSession(7, 300, false);
    const Session second = randomSession(8, 300, false);
    const SessionResult alone = runSession(first);
    runSession(second);
    const SessionResult again = runSession(first);
    EXPECT_EQ(again.endState, alone.endState);
    EXPECT_EQ(again.coverage.keys, alone.coverage.keys);
    // Two sessions that typed nothing would also agree, so this makes sure that keys were typed.
    EXPECT_GT(alone.coverage.keys, 0U);
}

TEST(SoakSessions, ThatDoNotEndByThemselvesAreReported) {
    Session session = randomSession(3, 50, true);
    session.maxSeconds = 1;  // the logo alone lasts longer
    // The time limit is reached before the program ends, so runSession adds its report and leaves
    // out the check at the end, which keeps the count at 1.
    const SessionResult result = runSession(session);
    ASSERT_EQ(result.problems.size(), 1U);
    EXPECT_NE(result.problems[0].find("does not end by itself"), std::string::npos);
}

}  // namespace
}  // namespace kolumbra::soak
