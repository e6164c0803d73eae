#include "host/sdl/audio_clock.h"

#include <cmath>

namespace kolumbra {

AudioClock::AudioClock(int sampleRate_hz, double latency_s, double maxDrift_s)
    : sampleRate_hz_(sampleRate_hz), latency_s_(latency_s), maxDrift_s_(maxDrift_s) {}

double AudioClock::nextBuffer(double now_s, int samples) {
    const double wanted_s = now_s - latency_s_;
    // Counting samples from an anchor instead of adding up buffer lengths keeps rounding from
    // piling up over hours.
    double start_s = anchor_s_
                         ? *anchor_s_ + static_cast<double>(samplesSinceAnchor_) / sampleRate_hz_
                         : wanted_s;
    if (!anchor_s_ || std::abs(start_s - wanted_s) > maxDrift_s_) {
        anchor_s_ = wanted_s;
        samplesSinceAnchor_ = 0;
        start_s = wanted_s;
    }
    samplesSinceAnchor_ += samples;
    return start_s;
}

}  // namespace kolumbra
