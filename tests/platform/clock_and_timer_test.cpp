// The time of day, the midnight-safe elapsed time and the once-a-second event.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/failure.h"
#include "platform/second_timer.h"
#include "platform/services.h"
#include "platform/time_of_day.h"
#include "support/scripted_machine.h"

namespace kolumbra {
namespace {

TEST(TimeOfDay, AdvancesInTicksOfOneEighteenPointTwoth) {
    const TimeOfDay clock(12 * 3600.0);
    const std::int64_t noon = clock.tickAt(0);
    EXPECT_DOUBLE_EQ(TimeOfDay::secondsOfTick(noon), 12 * 3600.0);
    EXPECT_EQ(clock.tickAt(1 / 18.2 - 1e-4), noon);
    EXPECT_EQ(clock.tickAt(1 / 18.2), noon + 1);
    EXPECT_EQ(clock.tickAt(clock.hostTimeOfTick(noon + 37)), noon + 37);
}

TEST(TimeOfDay, DropsToZeroAtMidnightWhileElapsedTimeGoesOn) {
    const TimeOfDay clock(86399.0);
    const double before = TimeOfDay::secondsOfTick(clock.tickAt(0));
    const double after = TimeOfDay::secondsOfTick(clock.tickAt(2));
    EXPECT_GT(before, 86398.9);
    EXPECT_LT(after, 1.1);
    EXPECT_NEAR(TimeOfDay::elapsed(before, after), 2, 0.06);
    EXPECT_THROW(TimeOfDay(86400.0), Failure);
    EXPECT_THROW(TimeOfDay(-1.0), Failure);
}

TEST(WaitOnClock, ElapsedTimeCrossesMidnight) {
    testing::ScriptedMachine pc("", 86399.5);
    const double start = secondsSinceMidnight();
    while (secondsElapsedSince(start) <= 2) {
    }
    EXPECT_LT(secondsSinceMidnight(), 2);
    EXPECT_NEAR(pc.host.now(), 2.03, 0.06);
}

TEST(SecondTimer, FollowsItsArmEnableHoldAndDisableRules) {
    SecondTimer timer;
    EXPECT_THROW(timer.enable(0), Failure);
    timer.arm(18);
    timer.advance(100);
    EXPECT_FALSE(timer.pending()) << "a disabled event counts no periods";

    timer.enable(100);
    timer.advance(117);
    EXPECT_FALSE(timer.takeDelivery()) << "the first period ends 18 ticks after enabling";
    timer.advance(118);
    ASSERT_TRUE(timer.takeDelivery());
    EXPECT_EQ(timer.state(), SecondTimer::State::held);

    timer.advance(136);  // a period ends while the handler runs
    EXPECT_TRUE(timer.pending());
    EXPECT_FALSE(timer.takeDelivery()) << "a held event is not delivered";
    timer.handlerReturned();
    EXPECT_TRUE(timer.takeDelivery()) << "returning from the handler delivers what is pending";

    timer.enable(140);  // enabling a held event keeps its period running
    timer.advance(153);
    EXPECT_FALSE(timer.takeDelivery());
    timer.advance(154);
    EXPECT_TRUE(timer.takeDelivery()) << "the period that began at 136 ends at 154";
    timer.handlerReturned();
    timer.advance(172);
    EXPECT_TRUE(timer.pending());
    timer.disable();
    EXPECT_FALSE(timer.pending()) << "disabling discards a pending event";
    timer.enable(200);
    timer.advance(217);
    EXPECT_FALSE(timer.takeDelivery()) << "enabling from disabled starts a fresh period";
}

int handlerRuns = 0;
bool handlerSawServiceBoundary = false;

void countRun() {
    ++handlerRuns;
    // Services called from inside the handler do not deliver the event again.
    secondsSinceMidnight();
    handlerSawServiceBoundary = true;
}

TEST(SecondTimer, RunsItsHandlerAtServiceBoundariesOnceASecond) {
    testing::ScriptedMachine pc;
    handlerRuns = 0;
    armSecondTimer(1, countRun);
    const double start = secondsSinceMidnight();
    while (secondsElapsedSince(start) < 3) {
    }
    EXPECT_EQ(handlerRuns, 0) << "arming does not enable";

    enableSecondTimer();
    const double enabledAt = pc.host.now();
    while (handlerRuns == 0) {
        secondsSinceMidnight();
    }
    EXPECT_NEAR(pc.host.now() - enabledAt, 18 / 18.2, 1 / 18.2);
    EXPECT_TRUE(handlerSawServiceBoundary);
    while (secondsElapsedSince(start) < 3 + 5.5 * 18 / 18.2) {
    }
    EXPECT_EQ(handlerRuns, 5);
    disableSecondTimer();
    const double stop = secondsSinceMidnight();
    while (secondsElapsedSince(stop) < 3) {
    }
    EXPECT_EQ(handlerRuns, 5);
}

// A time-out leaves the handler by a signal instead of returning.
struct TimeOutForTest : ControlSignal {};

int throwingRuns = 0;

void throwOnFirstRun() {
    if (++throwingRuns == 1) {
        throw TimeOutForTest{};
    }
}

void pollClockFor(double seconds) {
    const double start = secondsSinceMidnight();
    while (secondsElapsedSince(start) < seconds) {
    }
}

TEST(SecondTimer, AHandlerLeftByASignalHoldsTheEventUntilDisabledAndEnabledAgain) {
    testing::ScriptedMachine pc;
    throwingRuns = 0;
    armSecondTimer(1, throwOnFirstRun);
    enableSecondTimer();
    EXPECT_THROW(pollClockFor(2), TimeOutForTest);
    EXPECT_EQ(throwingRuns, 1);
    pollClockFor(3);
    EXPECT_EQ(throwingRuns, 1) << "the held event is not delivered";

    disableSecondTimer();
    enableSecondTimer();
    const double enabledAt = pc.host.now();
    while (throwingRuns == 1) {
        secondsSinceMidnight();
    }
    EXPECT_NEAR(pc.host.now() - enabledAt, 18 / 18.2, 1 / 18.2)
        << "enabled from disabled, the event starts a fresh period: the periods counted while "
           "it was held are not delivered at once";
    pollClockFor(2.5 * 18 / 18.2);
    EXPECT_EQ(throwingRuns, 4) << "a handler that returns leaves the event enabled";
}

// A host whose clock moves only by its waits, which it counts.
class CountingHost final : public Host {
  public:
    double now() override { return now_s; }
    void waitUntil(double time_s, Wake) override {
        ++waits;
        now_s = std::max(now_s, time_s);
    }
    std::optional<KeyEvent> nextKey() override { return std::nullopt; }
    void present(const Frame&) override {}
    void sound(const ToneSegment&) override {}

    double now_s = 0;
    int waits = 0;
};

// A loop that polls the keyboard and the clock in turn and acts every third tick, as the menu's
// blinking pointer does: once it has lasted three ticks twice, it sleeps through to its next end
// at once, a single wait instead of three, while it still reads every tick, one after the
// other, and acts at the very moment it did before.
TEST(WaitOnClock, ALoopThatEndsAtTheSameTickCountSleepsThroughToItsEnd) {
    CountingHost host;
    Machine machine(host, 12 * 3600.0, 1.0 / 60);
    std::int64_t lastTick = -1;
    std::vector<int> waitsPerLoop;
    for (int loop = 0; loop < 6; ++loop) {
        const int waitsBefore = host.waits;
        const double start = machine.secondsSinceMidnight();
        const std::int64_t startTick = std::llround(start * clockTicksPerSecond);
        EXPECT_NEAR(host.now_s * clockTicksPerSecond, startTick - 12 * 3600 * clockTicksPerSecond,
                    1e-6)
            << "the loop acted at the start of its tick";
        machine.otherService();  // the pointer printed
        lastTick = startTick;
        double now = start;
        do {
            EXPECT_TRUE(machine.readKey().empty());
            now = machine.secondsSinceMidnight();
            const std::int64_t tick = std::llround(now * clockTicksPerSecond);
            EXPECT_TRUE(tick == lastTick || tick == lastTick + 1)
                << "tick " << tick << " after " << lastTick;
            lastTick = tick;
        } while (TimeOfDay::elapsed(start, now) <= 0.15);
        EXPECT_EQ(lastTick, startTick + 3);
        waitsPerLoop.push_back(host.waits - waitsBefore);
    }
    EXPECT_EQ(waitsPerLoop.front(), 3);
    EXPECT_EQ(waitsPerLoop.back(), 1);
}

}  // namespace
}  // namespace kolumbra
