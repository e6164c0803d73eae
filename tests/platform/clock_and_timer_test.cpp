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
    while (withinSeconds(start, 2)) {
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
    while (withinSeconds(start, 3)) {
    }
    EXPECT_EQ(handlerRuns, 0) << "arming does not enable";

    enableSecondTimer();
    const double enabledAt = pc.host.now();
    while (handlerRuns == 0) {
        secondsSinceMidnight();
    }
    EXPECT_NEAR(pc.host.now() - enabledAt, 18 / 18.2, 1 / 18.2);
    EXPECT_TRUE(handlerSawServiceBoundary);
    while (withinSeconds(start, 3 + 5.5 * 18 / 18.2)) {
    }
    EXPECT_EQ(handlerRuns, 5);
    disableSecondTimer();
    const double stop = secondsSinceMidnight();
    while (withinSeconds(stop, 3)) {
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
    while (withinSeconds(start, seconds)) {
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

// A host whose clock moves only by its waits, each of which it notes; a key comes at its time.
class CountingHost final : public Host {
  public:
    double now() override { return now_s; }
    void waitUntil(double time_s, Wake wake) override {
        if (wake == Wake::onInput && keyAt_s && *keyAt_s < time_s) {
            time_s = std::max(now_s, *keyAt_s);
        }
        waits.push_back(time_s);
        now_s = std::max(now_s, time_s);
    }
    std::optional<KeyEvent> nextKey() override {
        if (!keyAt_s || now_s < *keyAt_s) {
            return std::nullopt;
        }
        keyAt_s.reset();
        return KeyEvent{Key::character, 'j'};
    }
    void present(const Frame&) override {}
    void sound(const ToneSegment&) override {}

    double now_s = 0;
    std::optional<double> keyAt_s;
    std::vector<double> waits;
};

std::int64_t tickOf(double timeOfDay_s) {
    return std::llround(timeOfDay_s * clockTicksPerSecond);
}

// Loops on the clock as the game's waits do, one after the other with a service between them,
// each `seconds` long: alone on the clock as the pauses, or polling the keyboard too, until a key,
// as the menu's blinking pointer.
struct Loops {
    std::vector<double> seconds;
    bool keyboardToo = false;
    std::optional<double> keyAt_s;
    bool blinkingText = false;
    bool timer = false;
    bool tone = false;
};

struct LoopsRun {
    std::vector<std::int64_t> ticks;  // the length of each loop, in ticks
    std::vector<double> waits;        // every wait the host was asked for
    double end_s = 0;
};

void noTimerWork() {}

LoopsRun runLoops(const Loops& loops, bool sleepThrough) {
    CountingHost host;
    host.keyAt_s = loops.keyAt_s;
    Machine machine(host, 12 * 3600.0, 1.0 / 60);
    machine.setShortcuts({.sleepThroughWaits = sleepThrough, .renderChangedRows = true});
    if (loops.blinkingText) {
        machine.ega().setColour(7 + 16, 0);
        machine.ega().printText("*");
    }
    if (loops.timer) {
        machine.armSecondTimer(1, noTimerWork);
        machine.enableSecondTimer();
    }
    if (loops.tone) {
        machine.playTone(440, 30);
    }
    LoopsRun run;
    for (const double seconds : loops.seconds) {
        const double start = machine.secondsSinceMidnight();
        machine.otherService();  // what the program does between its waits
        bool key = false;
        while (!key && machine.withinSeconds(start, seconds)) {
            key = loops.keyboardToo && !machine.readKey().empty();
        }
        run.ticks.push_back(tickOf(machine.clockReading()) - tickOf(start));
        machine.otherService();
    }
    run.waits = host.waits;
    run.end_s = host.now_s;
    return run;
}

// An idle wait on the clock sleeps through to the tick it waits for, or to a key, in one wait
// instead of one a tick, and ends exactly where polling every tick ends it: whatever came before
// (a pause of 82 ticks twice, then one of half a second), however the loops poll. Where time
// alone changes what the program shows or does (blinking text, the once-a-second event, a tone)
// it wakes at every tick, as polling does.
TEST(WaitOnClock, AnIdleWaitSleepsThroughToItsEndAndEndsWherePollingEndsIt) {
    struct Case {
        const char* name;
        Loops loops;
        std::vector<std::int64_t> ticks;
        bool fewerWaits;
    };
    const Case cases[] = {
        // seconds of each loop; with the keyboard; a key at; blinking text; timer; tone
        {"the pauses",
         {{82 / 18.2 - 0.02, 82 / 18.2 - 0.02, 0.5, 3}, false, {}, false, false, false},
         {82, 82, 10, 55},
         true},
        {"the pointer's phases",
         {{0.15, 0.15, 0.15, 0.5, 0.15}, true, {}, false, false, false},
         {3, 3, 3, 10, 3},
         true},
        {"a key in a phase", {{0.5, 0.5}, true, 0.3, false, false, false}, {5, 10}, true},
        {"blinking text", {{0.5, 0.5}, true, {}, true, false, false}, {10, 10}, false},
        {"the once-a-second event", {{0.5, 1}, false, {}, false, true, false}, {10, 19}, false},
        {"a tone", {{0.5}, false, {}, false, false, true}, {10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoopsRun shortcut = runLoops(c.loops, true);
        const LoopsRun plain = runLoops(c.loops, false);
        EXPECT_EQ(plain.ticks, c.ticks);
        EXPECT_EQ(shortcut.ticks, plain.ticks);
        EXPECT_DOUBLE_EQ(shortcut.end_s, plain.end_s);
        if (c.fewerWaits) {
            EXPECT_LT(shortcut.waits.size() * 2, plain.waits.size());
        } else {
            EXPECT_EQ(shortcut.waits, plain.waits);
        }
    }
}

TEST(TimeOfDay, FindsTheFirstTickPastAWaitAlsoAcrossMidnight) {
    struct Case {
        double startOfDay_s;
        double seconds;
        std::int64_t fromAfterStart;
        std::optional<std::int64_t> ticksAfterStart;
    };
    const std::int64_t beforeMidnight = clockTicksPerDay - 3;
    const Case cases[] = {
        {TimeOfDay::secondsOfTick(1000), 0.5, 0, 10},  // nine ticks are only 0.49 s
        {TimeOfDay::secondsOfTick(1000), 0.5, 4, 10},
        {TimeOfDay::secondsOfTick(1000), 0.5, 12, 12},  // already past
        {TimeOfDay::secondsOfTick(1000), 0.15, 0, 3},
        {TimeOfDay::secondsOfTick(1000), -1, 0, 0},
        {TimeOfDay::secondsOfTick(beforeMidnight), 2, 0, 37},
        {TimeOfDay::secondsOfTick(beforeMidnight), secondsPerDay, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startOfDay_s);
        SCOPED_TRACE(c.seconds);
        const std::int64_t start = tickOf(c.startOfDay_s);
        const auto found =
            TimeOfDay::firstTickPast(c.startOfDay_s, c.seconds, start + c.fromAfterStart);
        ASSERT_EQ(found.has_value(), c.ticksAfterStart.has_value());
        if (found) {
            EXPECT_EQ(*found - start, *c.ticksAfterStart);
        }
    }
}

}  // namespace
}  // namespace kolumbra
