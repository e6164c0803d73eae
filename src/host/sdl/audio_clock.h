#pragma once

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

#include "platform/host.h"

namespace kolumbra {

// Places the audio stream on the host clock. The stream runs a fixed latency behind the host
// clock, so that a sound started "now" still lies ahead of the samples being rendered, and it
// advances by exactly the samples rendered, so that no tone has a seam. Devices keep their own
// time, though (a sound card's crystal; SDL's disk writer, which sleeps whole milliseconds, runs
// 4 % fast), so the stream is put back in its place where that cannot be heard: while the
// speaker is silent. Only when it has drifted too far (a stalled device) does it jump at once.
class AudioClock {
  public:
    AudioClock(int sampleRate_hz, double latency_s, double maxDrift_s);

    // Starts the stream in its place at host time now_s, when the device is started: a first
    // request that comes late then finds the stream where the sounds since are.
    void start(double now_s);

    // The host time of the first of `samples` samples requested at host time now_s;
    // silentBetween(from, to) tells whether the speaker is silent all that time.
    template <typename SilentBetween>
    double nextBuffer(double now_s, int samples, const SilentBetween& silentBetween);

  private:
    // How far off its place the stream may be before it is moved in a silence: more than the
    // jitter of the times at which devices ask for buffers, which the average mostly removes.
    static constexpr double settle_s = 0.003;
    // Further off than this, and more than jitter, the stream is moved to its place at once.
    static constexpr double burst_s = 0.01;
    // The weight of the newest measure in the running average of the stream's offset.
    static constexpr double smoothing = 0.1;

    int sampleRate_hz_;
    double latency_s_;
    double maxDrift_s_;
    std::optional<double> next_s_;  // where the stream goes on
    double offset_s_ = 0;           // running average of next_s_ less its place
};

template <typename SilentBetween>
double AudioClock::nextBuffer(double now_s, int samples, const SilentBetween& silentBetween) {
    const double wanted_s = now_s - latency_s_;
    if (!next_s_ || std::abs(*next_s_ - wanted_s) > maxDrift_s_) {
        next_s_ = wanted_s;
        offset_s_ = 0;
    }
    const double offset_s = *next_s_ - wanted_s;
    offset_s_ += (offset_s - offset_s_) * smoothing;
    // A burst of requests (a device filling its queue) or a late first one is made up at once;
    // the slow drift of a device's clock by its average, which the jitter hardly moves.
    const double move_s = std::abs(offset_s) > burst_s ? offset_s : offset_s_;
    const double moved_s = *next_s_ - move_s;
    // Skipped or repeated, the time passed over must be silent.
    if (std::abs(move_s) > settle_s &&
        silentBetween(std::min(*next_s_, moved_s), std::max(*next_s_, moved_s))) {
        next_s_ = moved_s;
        offset_s_ = 0;
    }
    const double start_s = *next_s_;
    *next_s_ += static_cast<double>(samples) / sampleRate_hz_;
    return start_s;
}

}  // namespace kolumbra
