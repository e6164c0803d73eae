// The think-time clock: the count, the shrinking bar, its tick and the time-out.
#include "core/think_time.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/helpers.h"
#include "core/state.h"
#include "platform/colours.h"
#include "platform/services.h"
#include "screens/game_screen.h"
#include "support/game_table.h"

namespace kolumbra {
namespace {

// Calls the tick directly instead of waiting for the timer, so each call stands for one second of
// think time.
class ThinkTimeTick : public ::testing::Test {
  protected:
    // The bar's left end after every tick until the time runs out.
    std::vector<int> tickUntilTimeOut(float seconds) {
        thinkTime = seconds;
        resetSecondsLeft();
        // No position on the bar: the first tick of a full count must find its place without
        // building on what an earlier count left here.
        timeBarX = 0;
        std::vector<int> leftEnds;
        for (;;) {
            try {
                thinkTimeTick();
                leftEnds.push_back(timeBarX);
            } catch (const ThinkTimeOut&) {
                // The tick that runs out of time moves the bar before it throws, so its position
                // belongs in the list too: 15 seconds give 15 entries, the last from here.
                leftEnds.push_back(timeBarX);
                return leftEnds;
            }
        }
    }

    testing::GameTable table;
    testing::ScriptedMachine& pc = table.pc;
};

TEST_F(ThinkTimeTick, ShortensTheBarByRoundedStepsNeverPastItsLeftEnd) {
    struct Case {
        float thinkTime;
        std::vector<int> leftEnds;
    };
    // The full bar starts at 617 and is 100 pixels long. For 15 seconds a step is 100 / 15,
    // rounded to 7: 14 steps reach 519, and the fifteenth would land on 512 but is held at 517.
    // For 10 and 5 seconds the steps of 10 and 20 come out even.
    const Case cases[] = {
        {15, {610, 603, 596, 589, 582, 575, 568, 561, 554, 547, 540, 533, 526, 519, 517}},
        {10, {607, 597, 587, 577, 567, 557, 547, 537, 527, 517}},
        {5, {597, 577, 557, 537, 517}},
    };
    soundOn = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(tickUntilTimeOut(c.thinkTime), c.leftEnds) << c.thinkTime << " seconds";
        EXPECT_EQ(pc.ega().pixel(515, 330), colour::lightCyan) << "the trough's frame is intact";
        EXPECT_EQ(pc.ega().pixel(516, 330), colour::cyan);
    }
}

TEST_F(ThinkTimeTick, PaintsTheConsumedTimeCyanAndTicksWhileTheSoundIsOn) {
    thinkTime = 10;
    resetSecondsLeft();
    soundOn = 1;
    thinkTimeTick();
    EXPECT_EQ(secondsLeft, 9);
    // One tick of ten takes 10 pixels, so the border between white and cyan lies between 606 and
    // 607.
    EXPECT_EQ(pc.ega().pixel(606, 330), colour::white);
    EXPECT_EQ(pc.ega().pixel(607, 330), colour::cyan);
    EXPECT_EQ(pc.ega().pixel(617, 334), colour::cyan);
    ASSERT_EQ(pc.host.tones().size(), 1U);
    EXPECT_EQ(pc.host.tones()[0].frequency_hz, 200);
    EXPECT_NEAR(pc.host.tones()[0].duration_s, 0.4 / 18.2, 1e-9);
}

TEST_F(ThinkTimeTick, TimeOutWarnsPausesAndClearsTheMoveAway) {
    for (const float sound : {1.0F, 0.0F}) {
        soundOn = sound;
        // Set to 1 so that the 0 found afterwards must come from the time-out.
        gamePaused = 1;
        const std::size_t tonesBefore = pc.host.tones().size();
        thinkTime = 5;
        // One second left with the bar at 537 is the state after four of five ticks, so the next
        // tick is the last.
        secondsLeft = 1;
        timeBarX = 537;
        drawStone(52, 30, Side::player);
        const double start = pc.host.now();
        EXPECT_THROW(thinkTimeTick(), ThinkTimeOut);
        EXPECT_GE(pc.host.now() - start, 2.0) << "a two-second pause, with the sound off too";
        const auto& tones = pc.host.tones();
        if (sound != 0) {
            ASSERT_EQ(tones.size(), tonesBefore + 2);
            EXPECT_EQ(tones.back().frequency_hz, 200);
            EXPECT_NEAR(tones.back().duration_s, 6 / 18.2, 1e-9);
        } else {
            EXPECT_EQ(tones.size(), tonesBefore) << "silent with the sound off";
        }
        EXPECT_EQ(secondsLeft, 5);
        EXPECT_EQ(gamePaused, 0);
        EXPECT_EQ(pc.ega().pixel(520, 330), colour::white) << "the bar is full again";
        EXPECT_EQ(pc.ega().pixel(52, 30), colour::lightGrey) << "the cursor stone is gone";
        EXPECT_EQ(pc.ega().pixel(486, 80), colour::lightGrey) << "continuing is hatched";
        const int before = secondsLeft;
        // Long enough for two ticks of a running clock.
        waitSeconds(2.5);
        EXPECT_EQ(secondsLeft, before) << "the clock is disabled";
    }
}

}  // namespace
}  // namespace kolumbra
