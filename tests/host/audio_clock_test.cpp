/*
 * Checks where AudioClock places each buffer of sound in time, using made-up request times instead
 * of a device. Each test passes nextBuffer the time of the request, the samples wanted and a
 * function that says whether a stretch is silent, then compares the start time it returns.
 * Normally a buffer starts where the last one ended; the tests pin down when the clock may leave
 * that line.
 */
#include "host/sdl/audio_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kolumbra {
namespace {

constexpr int rate_hz = 44100;
constexpr int buffer = 441;  // 10 ms
constexpr double buffer_s = 0.01;
constexpr double latency_s = 0.03;
constexpr double maxDrift_s = 0.05;

const auto alwaysSilent = [](double, double) { return true; };
const auto neverSilent = [](double, double) { return false; };

TEST(AudioClock, RunsSeamlesslyALatencyBehindADeviceOnTime) {
    AudioClock clock(rate_hz, latency_s, maxDrift_s);
    std::vector<double> jitter_s = {0.002, -0.002, 0.001, 0, -0.001};
    for (int call = 0; call < 1000; ++call) {
        // The first request comes 2 ms late and sets the line: 4.972 s, 4.982 s and so on. Later
        // ones stray up to 4 ms from it, too little for a move even in silence.
        const double now_s = 5.0 + call * buffer_s + jitter_s[call % jitter_s.size()];
        EXPECT_NEAR(clock.nextBuffer(now_s, buffer, alwaysSilent),
                    5.0 + 0.002 - latency_s + call * buffer_s, 1e-9)
            << "call " << call;
    }
}

TEST(AudioClock, MovesAFastDeviceBackInPlaceOnlyInSilences) {
    // SDL's disk writer asks for 10 ms of samples every 9.6 ms. The speaker plays 200 ms tones
    // with 30 ms rests.
    constexpr double period_s = 0.23;
    const auto silentBetween = [](double from_s, double to_s) {
        return std::floor(from_s / period_s) == std::floor(to_s / period_s) &&
               std::fmod(from_s, period_s) >= 0.2;
    };
    AudioClock clock(rate_hz, latency_s, maxDrift_s);
    double next_s = clock.nextBuffer(1.0, buffer, silentBetween) + buffer_s;
    int moves = 0;
    // Each call gains 0.4 ms. A 200 ms tone spans 20 buffers and so adds 8 ms, which the next rest
    // can take back before the 20 ms bound below is reached.
    for (int call = 1; call < 3000; ++call) {
        const double now_s = 1.0 + call * 0.0096;
        const double start_s = clock.nextBuffer(now_s, buffer, silentBetween);
        if (std::abs(start_s - next_s) > 1e-9) {
            ++moves;
            // A move may go either way, so the ends are put in order first.
            ASSERT_TRUE(silentBetween(std::min(start_s, next_s), std::max(start_s, next_s)))
                << "a tone was cut at " << next_s;
        }
        ASSERT_LT(std::abs(start_s - (now_s - latency_s)), 0.02) << "off its place at " << now_s;
        next_s = start_s + buffer_s;
    }
    EXPECT_GT(moves, 10);
}

TEST(AudioClock, StartsWhereTheDeviceStartedThoughItAsksLate) {
    // A 100 ms tone from 1.01 s on; the device starts at 1.0 s and first asks at 1.04 s.
    const auto silentBetween = [](double from_s, double to_s) {
        return to_s < 1.01 || from_s >= 1.11;
    };
    AudioClock clock(rate_hz, latency_s, maxDrift_s);
    clock.start(1.0);
    // Not 1.04 s less the latency: that 40 ms lag is under the drift allowed, so it lasts through
    // the tone.
    double expected_s = 1.0 - latency_s;
    double now_s = 1.04;
    EXPECT_NEAR(clock.nextBuffer(now_s, buffer, silentBetween), expected_s, 1e-9);
    // The tone plays on seamlessly; after it the stream is put in its place.
    while (expected_s + buffer_s < 1.11) {
        expected_s += buffer_s;
        now_s += buffer_s;
        EXPECT_NEAR(clock.nextBuffer(now_s, buffer, silentBetween), expected_s, 1e-9);
    }
    EXPECT_NEAR(clock.nextBuffer(now_s + buffer_s, buffer, silentBetween),
                now_s + buffer_s - latency_s, 1e-9);
}

TEST(AudioClock, JumpsBackInLineWhenTheDeviceDriftsTooFarInASound) {
    struct Case {
        const char* what;
        double secondCall_s;  // the second request, 10 ms of samples after the first
        double expected_s;
    };
    // The first buffer starts at 0.97 s, so the next in line is 0.98 s. A request at 1.059 s
    // points to 1.029 s, 49 ms off; one at 1.061 s points to 1.031 s, 51 ms off.
    const Case cases[] = {
        {"49 ms late, within the drift allowed", 1.059, 1.01 - latency_s},
        {"51 ms late: the device stalled", 1.061, 1.061 - latency_s},
        {"51 ms early: the device ran fast", 0.959, 0.959 - latency_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClock clock(rate_hz, latency_s, maxDrift_s);
        clock.nextBuffer(1.0, buffer, neverSilent);
        EXPECT_NEAR(clock.nextBuffer(c.secondCall_s, buffer, neverSilent), c.expected_s, 1e-9);
    }
}

}  // namespace
}  // namespace kolumbra
