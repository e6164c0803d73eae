#include "host/sdl/audio_clock.h"

#include <gtest/gtest.h>

namespace kolumbra {
namespace {

constexpr int rate_hz = 44100;
constexpr int buffer = 441;  // 10 ms
constexpr double latency_s = 0.03;
constexpr double maxDrift_s = 0.05;

TEST(AudioClock, RunsALatencyBehindAndStaysSeamlessThroughJitter) {
    AudioClock clock(rate_hz, latency_s, maxDrift_s);
    EXPECT_DOUBLE_EQ(clock.nextBuffer(10.0, buffer), 10.0 - latency_s);
    // Callbacks come early and late by up to 20 ms; the stream goes on sample by sample.
    const double jitter_s[] = {0.02, -0.02, 0.015, 0, -0.01, 0.02};
    for (int call = 1; call <= 600; ++call) {
        const double now_s = 10.0 + call * 0.01 + jitter_s[call % 6];
        EXPECT_NEAR(clock.nextBuffer(now_s, buffer), 10.0 - latency_s + call * 0.01, 1e-9)
            << "call " << call;
    }
}

TEST(AudioClock, JumpsBackInLineWhenTheDeviceDriftsTooFar) {
    struct Case {
        const char* what;
        double secondCall_s;  // the second request, 10 ms of samples after the first
        double expected_s;
    };
    const Case cases[] = {
        {"on time", 1.01, 1.01 - latency_s},
        {"49 ms late, within the drift allowed", 1.059, 1.01 - latency_s},
        {"51 ms late: the device stalled", 1.061, 1.061 - latency_s},
        {"51 ms early: the device runs fast", 0.959, 0.959 - latency_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClock clock(rate_hz, latency_s, maxDrift_s);
        clock.nextBuffer(1.0, buffer);
        EXPECT_NEAR(clock.nextBuffer(c.secondCall_s, buffer), c.expected_s, 1e-9);
        // After a jump the stream continues seamlessly from the new place.
        EXPECT_NEAR(clock.nextBuffer(c.secondCall_s + 0.01, buffer), c.expected_s + 0.01, 1e-9);
    }
}

}  // namespace
}  // namespace kolumbra
