/*
 * Seeds the stream's position one latency behind the host clock, from which nextBuffer() then
 * measures the drift.
 */
#include "host/sdl/audio_clock.h"

#include <algorithm>

namespace kolumbra {

AudioClock::AudioClock(int sampleRate_hz, double latency_s, double maxDrift_s)
    : sampleRate_hz_(sampleRate_hz), latency_s_(latency_s), maxDrift_s_(maxDrift_s) {}

void AudioClock::start(double now_s) {
    next_s_ = now_s - latency_s_;
    offset_s_ = 0;
}

}  // namespace kolumbra
