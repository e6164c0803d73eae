// The effects that close a game: their sounds, pauses and the colours they leave on the board.
#include "core/outcome_effects.h"

#include <gtest/gtest.h>

#include <set>

#include "core/outcome.h"
#include "core/state.h"
#include "platform/colours.h"
#include "platform/services.h"
#include "screens/game_screen.h"
#include "support/boards.h"
#include "support/game_table.h"

namespace kolumbra {
namespace {

// The sampler takes no arguments and returns nothing, so it leaves its findings here. The set
// outlives a single test and has to be cleared before sampling starts.
std::set<int> holeColoursSeen;

// Runs from the second timer while an effect is drawing. It looks at the centre of each hole only,
// and the set keeps each colour once however often it is seen.
void sampleHoleColours() {
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            const auto [x, y] = cellCentre(column, row);
            holeColoursSeen.insert(machine().ega().pixel(x, y));
        }
    }
}

// Gives each test a fresh game table, with helpers that judge an effect by the pixels it leaves
// and the time it takes.
class OutcomeEffect : public ::testing::Test {
  protected:
    // Whether every hole shows one colour inside its rim.
    ::testing::AssertionResult allHolesAre(int colour) const {
        for (int row = 1; row <= 8; ++row) {
            for (int column = 1; column <= 8; ++column) {
                const auto [x, y] = cellCentre(column, row);
                // Four points spread over the disc, up to 17 pixels from the centre, catch a fill
                // that covers only part of a hole. The rim is checked separately below, so a fill
                // that spills over it fails too.
                for (const auto& [dx, dy] : {std::pair{0, 0}, {-17, 0}, {0, 12}, {12, -8}}) {
                    if (pc.ega().pixel(x + dx, y + dy) != colour) {
                        return ::testing::AssertionFailure()
                               << "hole " << column << "," << row << " shows "
                               << pc.ega().pixel(x + dx, y + dy);
                    }
                }
                if (pc.ega().pixel(x + holeRadius, y) != holeRimColour) {
                    return ::testing::AssertionFailure() << "the rim of " << column << "," << row;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Measures on the host's own clock, the one the effect's pauses run on, so the result does not
    // depend on how fast the test itself runs.
    double secondsTaken(void (*effect)()) {
        const double start = pc.host.now();
        effect();
        return pc.host.now() - start;
    }

    testing::GameTable table;
    // Bound to a member of table, so table must stay declared before it.
    testing::ScriptedMachine& pc = table.pc;
};

TEST_F(OutcomeEffect, EachEffectEndsTheGameAndColoursEveryHole) {
    struct Case {
        const char* what;
        void (*effect)();
        int colour;
        double silentSeconds;
    };
    const Case cases[] = {
        {"player wins", playerWinsEffect, colour::green, 3},
        {"computer wins", computerWinsEffect, colour::red, 3},
        {"draw", drawnGameEffect, colour::cyan, 1},
    };
    for (const Case& c : cases) {
        // Redraws the holes, so that each effect starts from a plain board and not from the
        // colours the one before it left.
        drawBoardHoles();
        gameOver = 0;
        soundOn = 0;
        // The host keeps its tones from one round to the next, so silence shows as an unchanged
        // count, not as an empty list.
        const std::size_t tones = pc.host.tones().size();
        const double seconds = secondsTaken(c.effect);
        EXPECT_EQ(gameOver, 1) << c.what;
        EXPECT_TRUE(allHolesAre(c.colour)) << c.what << ", empty holes included";
        EXPECT_EQ(pc.host.tones().size(), tones) << c.what << ": silent with the sound off";
        EXPECT_GE(seconds, c.silentSeconds) << c.what;
        EXPECT_LT(seconds, c.silentSeconds + 0.5) << c.what << ": no further pause";
    }
}

TEST_F(OutcomeEffect, RandomPassesNeverShowTheBoardsBlues) {
    soundOn = 0;
    holeColoursSeen.clear();
    armSecondTimer(1.5 / 18.2, sampleHoleColours);  // looks at the board every clock tick
    // The timer runs only around the effect, so all the samples come from its passes.
    enableSecondTimer();
    playerWinsEffect();
    disableSecondTimer();
    EXPECT_EQ(holeColoursSeen.count(colour::blue), 0U);
    EXPECT_EQ(holeColoursSeen.count(colour::lightBlue), 0U);
    // Without the two blues, 14 of the 16 EGA colours remain. Asking for 8 leaves room for chance
    // and for colours that come and go between two samples.
    EXPECT_GE(holeColoursSeen.size(), 8U) << "many colours flicker during the passes";
    EXPECT_TRUE(holeColoursSeen.contains(colour::magenta));
}

TEST_F(OutcomeEffect, PlayersWinSweepsUpThenPlaysTheTuneInThreeOctaves) {
    soundOn = 1;
    playerWinsEffect();
    const auto& tones = pc.host.tones();
    // Guards the indexing below; the exact count is checked at the end. The sweep has 49 tones,
    // the tune 3 times 64 and the closing phrase 9, which makes 250. The sweep climbs from 37 Hz
    // to 37 + 20 * 48 = 997 Hz.
    ASSERT_GE(tones.size(), 49U + 3 * 64 + 9);
    for (int k = 0; k < 49; ++k) {
        EXPECT_EQ(tones[static_cast<std::size_t>(k)].frequency_hz, 37 + 20 * k);
        EXPECT_NEAR(tones[static_cast<std::size_t>(k)].duration_s, 0.1 / 18.2, 1e-9);
    }
    // Each pass of the tune is 64 notes and starts on C, an octave higher each time.
    EXPECT_EQ(tones[49].frequency_hz, 131);
    // The passes start at indices 49, 113 and 177. The frequencies are whole hertz, so an octave
    // is not always an exact doubling: 262 is followed by 523, not 524.
    EXPECT_EQ(tones[49 + 64].frequency_hz, 262);
    EXPECT_EQ(tones[49 + 128].frequency_hz, 523);
    EXPECT_EQ(tones.size(), 49U + 3 * 64 + 9) << "the closing phrase";
}

TEST_F(OutcomeEffect, ComputersWinSweepsDownAndDrawPlaysItsPhrase) {
    soundOn = 1;
    computerWinsEffect();
    const auto& tones = pc.host.tones();
    ASSERT_GT(tones.size(), 37U);
    // The sweep falls from 400 Hz to 400 - 10 * 36 = 40 Hz, each tone twice as long as in the
    // player's sweep.
    for (int k = 0; k < 37; ++k) {
        EXPECT_EQ(tones[static_cast<std::size_t>(k)].frequency_hz, 400 - 10 * k);
        EXPECT_NEAR(tones[static_cast<std::size_t>(k)].duration_s, 0.2 / 18.2, 1e-9);
    }
    EXPECT_EQ(tones[37].frequency_hz, 196) << "the closing tune starts on G in octave 1";
    // tones refers to the host's growing list, so the old length is also the index of the first
    // note the draw adds.
    const std::size_t before = tones.size();
    drawnGameEffect();
    EXPECT_EQ(tones.size(), before + 8);
    EXPECT_EQ(tones[before].frequency_hz, 131);
}

TEST_F(OutcomeEffect, CheckOutcomeStartsTheEffectOfWhatItFinds) {
    soundOn = 0;
    // This board holds two fours: the computer's down column 1 and the player's along the bottom
    // row. The horizontal one is found first, hence green.
    board = testing::boardFrom(
        "......../......../......../......../5......./5......./5......./51111...");
    checkOutcome();
    EXPECT_EQ(gameOver, 1);
    EXPECT_TRUE(allHolesAre(colour::green));
    // An effect leaves gameOver at 1, so it must be cleared here for the next check to show that
    // no effect ran.
    gameOver = 0;
    board = testing::boardFrom(
        "......../......../......../......../......../......../......../5111....");
    checkOutcome();
    EXPECT_EQ(gameOver, 0) << "no four, room left: the game goes on";
    board = testing::boardFrom(
        "15115551/15151551/55111555/11515111/15511511/51155515/55511551/15511155");
    checkOutcome();
    EXPECT_EQ(gameOver, 1) << "a full board without four";
    EXPECT_TRUE(allHolesAre(colour::cyan));
}

}  // namespace
}  // namespace kolumbra
