// The options menu: the blinking pointer, its keys and what each item does.
#include "player/options_menu.h"

#include <gtest/gtest.h>

#include <set>

#include "core/helpers.h"
#include "core/state.h"
#include "opponent/levels.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "screens/game_screen.h"
#include "screens/screen_checks.h"
#include "support/game_table.h"

namespace kolumbra {
namespace {

using testing::GameTable;

// In code page 437 these are the triangles pointing right and left. The pointer stands in column
// 57 before an item, the marker in column 79 behind it.
constexpr std::uint8_t pointerGlyph = 16;
constexpr std::uint8_t markerGlyph = 17;

// The row the pointer stands on, or 0 when it shows on none.
int pointerRow(const Ega& ega) {
    // The ten items stand on the even rows from 4 to 22. The pointer blinks between blue and
    // white, so a look at a chance moment has to accept either colour.
    for (int row = 4; row <= 22; row += 2) {
        if (testing::cellShows(ega, row, 57, pointerGlyph, colour::blue) ||
            testing::cellShows(ega, row, 57, pointerGlyph, colour::white)) {
            return row;
        }
    }
    return 0;
}

int tonesOf(const GameTable& table, double frequency_hz) {
    int count = 0;
    for (const ToneSegment& tone : table.pc.host.tones()) {
        // The comparison counts as 1 when true. Exact equality is enough, as the frequencies asked
        // for are whole numbers.
        count += tone.frequency_hz == frequency_hz;
    }
    return count;
}

TEST(OptionsMenu, ThePointerMovesAndWrapsWithCursorKeysDigitsAndTheirLetters) {
    struct Case {
        const char* keys;
        int row;
    };
    // The pointer starts on row 4, and ten steps down bring it back there. P and H work because
    // their character codes, 80 and 72, are the scan codes of cursor down and up. Esc, Left and x
    // leave it where it is.
    const Case cases[] = {
        {"", 4},           {"Down", 6},
        {"Up", 22},        {"Up Down", 4},
        {"2 2 8", 6},      {"P P H", 6},
        {"Esc Left x", 4}, {"Down Down Down Down Down Down Down Down Down Down", 4},
    };
    for (const Case& c : cases) {
        GameTable table(c.keys);
        table.runUntilScriptEnds(optionsMenu);
        EXPECT_EQ(pointerRow(table.pc.ega()), c.row) << c.keys;
    }
}

TEST(OptionsMenu, PointerMovesTickOnlyWhileTheSoundIsOn) {
    for (const float sound : {1.0F, 0.0F}) {
        GameTable table("Down Up Up");
        // Set after the table is built, because building it puts the game's settings back to their
        // start values.
        soundOn = sound;
        table.runUntilScriptEnds(optionsMenu);
        EXPECT_EQ(tonesOf(table, 32000), sound != 0 ? 3 : 0);
    }
}

TEST(OptionsMenu, EntryDrawsTheBarFullAndMarksTheLevelAndTheThinkTime) {
    GameTable table;
    levelName = levelNameOf(Level::skilled);
    thinkTime = 5;
    // A bar partly run down from before: entering the menu must set it back to 0 and paint this
    // spot white again.
    timeBarX = 560;
    table.runUntilScriptEnds(optionsMenu);
    const Ega& ega = table.pc.ega();
    EXPECT_EQ(timeBarX, 0);
    EXPECT_EQ(ega.pixel(560, 330), colour::white);
    // Rows 8, 10 and 12 hold the levels from beginner to expert, rows 14, 16 and 18 the think
    // times 15, 10 and 5. Skilled and 5 seconds therefore put markers on rows 10 and 18, and the
    // other four must show a blank.
    for (const auto& [row, marked] :
         {std::pair{8, false}, {10, true}, {12, false}, {14, false}, {16, false}, {18, true}}) {
        EXPECT_TRUE(testing::cellShows(ega, row, 79, marked ? markerGlyph : ' ', colour::lightCyan))
            << "row " << row;
    }
}

TEST(OptionsMenu, LevelsAndThinkTimesAreSetWithATickWhenTheyChange) {
    struct Case {
        const char* keys;
        std::string_view level;
        float thinkTime;
        int ticks;
    };
    // The start values are expert and 15 seconds, so choosing either again gives no tick. In the
    // last case two steps lead to beginner on row 8 and five more to 5 seconds on row 18, which
    // makes two changes and two ticks.
    const Case cases[] = {
        {"Down Down Enter", levelNameOf(Level::beginner), 15, 1},
        {"Down Down Down Enter", levelNameOf(Level::skilled), 15, 1},
        {"Down Down Down Down Enter", levelNameOf(Level::expert), 15, 0},
        {"Down Down Down Down Down Down Enter", levelNameOf(Level::expert), 10, 1},
        {"Down Down Down Down Down Down Down Enter", levelNameOf(Level::expert), 5, 1},
        {"Down Down Down Down Down Enter", levelNameOf(Level::expert), 15, 0},
        {"Down Down Enter Down Down Down Down Down Enter", levelNameOf(Level::beginner), 5, 2},
    };
    for (const Case& c : cases) {
        GameTable table(c.keys);
        // Different from all three think times, so a refill of the time left can be seen.
        secondsLeft = 3;
        table.runUntilScriptEnds(optionsMenu);
        EXPECT_EQ(levelName, c.level) << c.keys;
        EXPECT_EQ(thinkTime, c.thinkTime) << c.keys;
        EXPECT_EQ(tonesOf(table, 300), c.ticks) << c.keys;
        if (c.thinkTime != 15) {
            EXPECT_EQ(secondsLeft, c.thinkTime) << c.keys << ": the new think time in full";
        }
    }
}

TEST(OptionsMenu, TheSpeakerItemSwitchesSilentlyOffAndAudiblyOn) {
    // Two steps up from row 4 wrap over row 22 to the speaker item on row 20.
    GameTable table("Up Up Enter");
    table.runUntilScriptEnds(optionsMenu);
    EXPECT_EQ(soundOn, 0);
    EXPECT_TRUE(testing::textShows(table.pc.ega(), 20, 59, "PC-Lautsprecher AUS", colour::blue));
    EXPECT_EQ(tonesOf(table, 300), 0);

    GameTable again("Up Up Enter");
    soundOn = 0;
    again.runUntilScriptEnds(optionsMenu);
    EXPECT_EQ(soundOn, 1);
    // The leading blank makes this text as long as the one with AUS, 19 characters, so it covers
    // the old one completely.
    EXPECT_TRUE(testing::textShows(again.pc.ega(), 20, 59, " PC-Lautsprecher AN", colour::blue));
    EXPECT_EQ(tonesOf(again, 300), 1) << "switching on confirms with a tick";
}

TEST(OptionsMenu, ContinueIsRefusedWithALowToneWhenNoGameIsPaused) {
    for (const float sound : {1.0F, 0.0F}) {
        GameTable table("Down Enter");
        soundOn = sound;
        table.runUntilScriptEnds(optionsMenu);  // still open: the script ends inside it
        int refusals = 0;
        for (const ToneSegment& tone : table.pc.host.tones()) {
            // The refusal is 37 Hz for one clock tick; the length is compared with a tolerance
            // because it is computed.
            refusals += tone.frequency_hz == 37 && std::abs(tone.duration_s - 1 / 18.2) < 1e-9;
        }
        EXPECT_EQ(refusals, sound != 0 ? 1 : 0);
        EXPECT_EQ(pointerRow(table.pc.ega()), 6);
    }
}

TEST(OptionsMenu, ANewGameOutsideAGameLeavesAtOnceForTheGameFlow) {
    GameTable table("Enter");
    thinkTime = 10;
    secondsLeft = 2;
    // A leftover cursor stone over column 1, there to be wiped when the menu leaves.
    drawStone(52, 30, Side::player);
    // No exception is expected here: outside a game the item simply returns to the caller, unlike
    // Quit.
    optionsMenu();  // returns
    EXPECT_EQ(secondsLeft, 10);
    EXPECT_EQ(table.pc.ega().pixel(52, 30), colour::lightGrey) << "the strip is cleared";
    EXPECT_EQ(pointerRow(table.pc.ega()), 0) << "the pointer is erased";
    EXPECT_EQ(menuNewGame, 0);
}

TEST(OptionsMenu, QuitClosesTheCurtainAndEndsInTextMode) {
    GameTable table("Up Enter");
    const double start = table.pc.host.now();
    // Leaving the program is an exception that passes through the menu, so the screen has to be in
    // its final state before it is thrown.
    EXPECT_THROW(optionsMenu(), ProgramEnd);
    const Ega& ega = table.pc.ega();
    EXPECT_EQ(ega.screenMode(), ScreenMode::text);
    EXPECT_EQ(ega.palette(), Ega::defaultPalette);
    EXPECT_EQ(ega.cell(1, 1).character, ' ');
    EXPECT_EQ(ega.cursorRow(), 2) << "one blank line printed in light grey";
    EXPECT_GT(table.pc.host.now() - start, 0.3) << "the curtain is seen closing";
}

// Kept outside the test because the timer's handler is a plain function without arguments and has
// no other way to hand over what it saw.
std::set<int> pointerColoursSeenAfterMidnight;

void samplePointerColour() {
    const Ega& ega = machine().ega();
    // The clock falls back to 0 at midnight. Before it the reading is above 86000, so this one
    // condition skips both the time before midnight and all but the first second after it.
    if (machine().secondsSinceMidnight() > 1) {
        return;
    }
    for (const int colour : {colour::blue, colour::white}) {
        if (testing::cellShows(ega, 4, 57, pointerGlyph, colour)) {
            pointerColoursSeenAfterMidnight.insert(colour);
        }
    }
}

TEST(OptionsMenu, ThePointerKeepsBlinkingAcrossMidnight) {
    GameTable table("wait:1.5", 24 * 3600.0 - 5);
    // Computed from the clock as it stands, since setting up the table may already have used some
    // of the five seconds.
    waitSeconds(24 * 3600.0 - 0.25 - secondsSinceMidnight());  // the menu opens just before
    armSecondTimer(1.5 / 18.2, samplePointerColour);  // looks at the pointer every clock tick
    enableSecondTimer();
    table.runUntilScriptEnds(optionsMenu);
    // Both colours within that second show that the blinking went on. A blink that waited for the
    // clock to pass a time near 86400 would have stuck in one colour.
    EXPECT_EQ(pointerColoursSeenAfterMidnight, (std::set<int>{colour::blue, colour::white}));
}

}  // namespace
}  // namespace kolumbra
