// The player's move: the cursor stone, its keys, the drop and the refused drop, Esc into the menu.
#include "player/player_move.h"

#include <gtest/gtest.h>

#include "core/helpers.h"
#include "core/state.h"
#include "core/think_time.h"
#include "platform/colours.h"
#include "screens/game_screen.h"
#include "support/boards.h"
#include "support/game_table.h"

namespace kolumbra {
namespace {

using testing::GameTable;

TEST(PlayerMove, SteersWithTheCursorKeysAndDropsIntoTheLowestFreeCell) {
    struct Case {
        const char* keys;
        const char* rows;
        int column, row;
    };
    // Eight rows from top to bottom, separated by slashes, so the last group is row 8, where a
    // stone lands in an empty column.
    constexpr const char* empty =
        "......../......../......../......../......../......../......../........";
    // The stone starts over column 1 and stops at the edges instead of wrapping: nine steps right
    // end in column 8. Capital P, M and K act as Down, Right and Left through their character
    // codes 80, 77 and 75, while a small p does nothing. In the last case rows 6 to 8 of column 1
    // are taken, so the stone lands on row 5.
    const Case cases[] = {
        {"Down", empty, 1, 8},
        {"Right Right Down", empty, 3, 8},
        {"Left Down", empty, 1, 8},
        {"Right Right Right Right Right Right Right Right Right Down", empty, 8, 8},
        {"Right Left Down", empty, 1, 8},
        {"Up Enter Space x Down", empty, 1, 8},
        {"P", empty, 1, 8},
        {"p Right Down", empty, 2, 8},
        {"M M K Down", empty, 2, 8},
        {"Down", "......../......../......../......../......../1......./5......./1.......", 1, 5},
    };
    for (const Case& c : cases) {
        GameTable table(c.keys);
        board = testing::boardFrom(c.rows);
        // All columns start out blocked, so the check below can see the flag of the played column
        // being cleared.
        columnBlocked.fill(1);
        table.runUntilScriptEnds(playerMove);
        const int cell = cellIndex(c.column, c.row);
        EXPECT_EQ(board[static_cast<std::size_t>(cell)], playerStone) << c.keys;
        EXPECT_EQ(moveColumn, c.column) << c.keys;
        EXPECT_TRUE(table.holeShows(c.column, c.row, colour::green)) << c.keys;
        EXPECT_EQ(columnBlocked[static_cast<std::size_t>(c.column)], 0) << c.keys;
    }
}

TEST(PlayerMove, PlacingAStoneClearsTheStripRestartsTheTimeAndClicks) {
    // The wait lets two seconds run off the clock, so that the time and the bar have something to
    // restore.
    GameTable table("Right wait:2.5 Down");
    table.runUntilScriptEnds(playerMove);
    EXPECT_EQ(secondsLeft, 15);
    EXPECT_EQ(timeBarX, 0);
    // This spot lies in the part of the bar that two seconds take away, from 603 on, so it is
    // white only after a redraw.
    EXPECT_EQ(table.pc.ega().pixel(610, 330), colour::white) << "the bar is drawn full";
    EXPECT_EQ(table.pc.ega().pixel(100, 30), colour::lightGrey) << "the strip is empty";
    EXPECT_EQ(board[cellIndex(2, 8)], playerStone);
    const auto& tones = table.pc.host.tones();
    ASSERT_FALSE(tones.empty());
    EXPECT_EQ(tones.back().frequency_hz, 400);
    EXPECT_NEAR(tones.back().duration_s, 0.1 / 18.2, 1e-9);
    const std::int16_t before = secondsLeft;
    // Two seconds would take the count down at least once if the timer were still running.
    waitSeconds(2);
    EXPECT_EQ(secondsLeft, before) << "the clock is disabled on return";
}

TEST(PlayerMove, TheCursorStoneSlidesTwoPixelsShortOfItsColumn) {
    GameTable table("Right Right Left");
    table.runUntilScriptEnds(playerMove);
    EXPECT_EQ(moveColumn, 2);
    // Column 1 has cursorX 30 and columns are 48 apart, so column 2 has 78 from whichever side it
    // is reached. Only the picture differs, by the two pixels.
    EXPECT_EQ(cursorX, 78);
    // After a slide to the left the block rests at cursorX + 2: the stone's centre at 102.
    EXPECT_EQ(table.pc.ega().pixel(102 - 19, 30), colour::green);
    EXPECT_EQ(table.pc.ega().pixel(102 - 21, 30), colour::lightGrey);
}

// The drawing cost of the 24 puts makes the slide of one column visible, not a jump.
TEST(PlayerMove, ASlideOfOneColumnTakesTwentyFiveToSixtyMilliseconds) {
    // The run without keys measures everything up to the waiting cursor stone. Subtracting it from
    // the run with one step leaves the slide alone.
    GameTable still;
    still.runUntilScriptEnds(playerMove);
    const double moveShown_s = still.pc.host.now();
    GameTable slid("Right");
    slid.runUntilScriptEnds(playerMove);
    const double slide_s = slid.pc.host.now() - moveShown_s;
    RecordProperty("slide_s", std::to_string(slide_s));
    // Spread over the 24 puts, two pixels apart across 48, these limits mean roughly 1 to 2.5 ms
    // for each.
    EXPECT_GE(slide_s, 0.025);
    EXPECT_LE(slide_s, 0.060);
}

TEST(PlayerMove, ARefusedDropBuzzesAndKeepsTheMove) {
    for (const float sound : {1.0F, 0.0F}) {
        // Column 1 is full, so the first Down is refused; the second one falls in column 2.
        GameTable table("Down Right Down");
        soundOn = sound;
        board = testing::boardFrom(
            "1......./5......./1......./5......./1......./5......./1......./5.......");
        table.runUntilScriptEnds(playerMove);
        EXPECT_EQ(board[cellIndex(2, 8)], playerStone) << "the move went on in column 2";
        int buzzes = 0;
        for (const ToneSegment& tone : table.pc.host.tones()) {
            // Four ticks long, which tells it from the menu's refusal at the same pitch with one
            // tick.
            buzzes += tone.frequency_hz == 37 && std::abs(tone.duration_s - 4 / 18.2) < 1e-9;
        }
        EXPECT_EQ(buzzes, sound != 0 ? 1 : 0) << "sound " << sound;
    }
}

TEST(PlayerMove, RefusedDropsEveryHalfSecondStillTimeOutOnTime) {
    // Twelve waits of half a second make 6 s, longer than the think time, so the time runs out
    // before the script does.
    GameTable table(
        "Down wait:0.5 Down wait:0.5 Down wait:0.5 Down wait:0.5 Down wait:0.5 Down wait:0.5 "
        "Down wait:0.5 Down wait:0.5 Down wait:0.5 Down wait:0.5 Down wait:0.5 Down wait:0.5");
    soundOn = 0;
    thinkTime = 5;
    // The new think time alone does not change the seconds left, which must be filled up from it.
    resetSecondsLeft();
    board = testing::boardFrom(
        "1......./5......./1......./5......./1......./5......./1......./5.......");
    const double start = table.pc.host.now();
    EXPECT_THROW(playerMove(), ThinkTimeOut);
    const double seconds = table.pc.host.now() - start;
    // One period is 18 ticks, slightly less than a second: 5 * 18 / 18.2 = 4.95 s, and with the
    // pause 6.95 s. A refused drop that restarted or held up the countdown would go past the
    // tolerance.
    EXPECT_NEAR(seconds, 5 * 18 / 18.2 + 2, 0.15) << "five periods, then the two-second pause";
    EXPECT_EQ(table.pc.ega().pixel(515, 330), colour::lightCyan) << "the trough's frame is intact";
}

TEST(PlayerMove, OfTenKeysTypedAheadOnlyTheNinthIsActedOn) {
    GameTable table("Down");
    const KeyEvent right{Key::right, 0};
    // Ten keys fit into the buffer of fifteen, so none is lost on arrival; the others go in the
    // discards around a step.
    table.pc.front.typeAtOnce(
        {right, right, right, right, right, right, right, right, right, right});
    table.runUntilScriptEnds(playerMove);
    // One step from column 1 leads to column 2. Acting on the tenth key as well would give column
    // 3, and on all ten column 8.
    EXPECT_EQ(board[cellIndex(2, 8)], playerStone);
}

TEST(PlayerMove, EscAndContinueResumeOverTheSameColumnWithTheTimeLeftShown) {
    // Esc opens the menu with the pointer on the new game, Down moves it to the item that
    // continues, and Enter chooses that.
    GameTable table("Right wait:2.5 Esc Down Enter");
    table.runUntilScriptEnds(playerMove);
    EXPECT_EQ(moveColumn, 2);
    EXPECT_EQ(cursorX, 78);
    EXPECT_EQ(gamePaused, 1);
    // Two of the fifteen seconds are gone, and the stay in the menu must not fill them up again.
    EXPECT_EQ(secondsLeft, 13);
    EXPECT_EQ(timeBarX, 603) << "two seconds gone show on the bar";
    // The bar's edge lies exactly between these two pixels: white before timeBarX, cyan from it
    // on.
    EXPECT_EQ(table.pc.ega().pixel(602, 330), colour::white);
    EXPECT_EQ(table.pc.ega().pixel(603, 330), colour::cyan);
    EXPECT_EQ(table.pc.ega().pixel(100 - 19, 30), colour::green) << "the cursor stone waits";
}

TEST(PlayerMove, EscAndANewGameWithNLetTheComputerOpenAndKeepTheFlags) {
    // Enter takes the menu's first item, a new game, and N then lets the computer make the first
    // move.
    GameTable table("Right Esc Enter N");
    board[cellIndex(3, 8)] = playerStone;
    columnBlocked[5] = 1;
    table.runUntilScriptEnds(playerMove);
    EXPECT_EQ(columnBlocked[5], 1) << "the vetoes of the abandoned game stay";
    int computerStones = 0;
    int playerStones = 0;
    // Cells are numbered from 1 to 64. The stones are counted over the whole board because the
    // test leaves open where the computer plays.
    for (int cell = 1; cell <= 64; ++cell) {
        computerStones += board[static_cast<std::size_t>(cell)] == computerStone;
        playerStones += board[static_cast<std::size_t>(cell)] == playerStone;
    }
    EXPECT_EQ(playerStones, 0) << "the board was cleared";
    EXPECT_EQ(computerStones, 1) << "the computer opened";
    EXPECT_EQ(menuNewGame, 0) << "the move started afresh";
    // The abandoned move had gone to column 2 with cursorX 78, so these values show a real
    // restart.
    EXPECT_EQ(moveColumn, 1);
    EXPECT_EQ(cursorX, 30);
    EXPECT_EQ(table.pc.ega().pixel(52, 30), colour::green) << "a fresh cursor stone";
}

}  // namespace
}  // namespace kolumbra
