#include "host/sdl/speaker_stream.h"

#include <algorithm>

namespace kolumbra {

namespace {

// Drift the device's clock may build up against the host clock before the stream is moved.
constexpr double maxDrift_s = 0.05;
// How soon to look again whether a late audio thread has rendered the last tone.
constexpr double recheck_s = 0.005;

double seconds(int samples, int sampleRate_hz) {
    return static_cast<double>(samples) / sampleRate_hz;
}

// A sound started now must still lie ahead of the buffer being rendered: the stream runs two
// buffers behind the host clock, plus a little for a late request.
double latency_s(int buffer_samples, int sampleRate_hz) {
    return 2 * seconds(buffer_samples, sampleRate_hz) + 0.01;
}

}  // namespace

// The synthesizer's edges reach a sample to either side. It keeps what sounded as far back as
// the stream may be moved. A tone has been played once the stream, a latency behind, has passed
// its end and the buffer holding its last samples has gone to the device.
SpeakerStream::SpeakerStream(int sampleRate_hz, int buffer_samples)
    : sampleRate_hz_(sampleRate_hz),
      reach_s_(seconds(2, sampleRate_hz)),
      playDelay_s_(latency_s(buffer_samples, sampleRate_hz) +
                   seconds(buffer_samples, sampleRate_hz) + reach_s_),
      synth_(sampleRate_hz, maxDrift_s + reach_s_),
      clock_(sampleRate_hz, latency_s(buffer_samples, sampleRate_hz), maxDrift_s) {}

void SpeakerStream::start(double now_s) {
    clock_.start(now_s);
}

// A segment replaces whatever was scheduled from its start on: a tune cut short by a silence
// (a key that ends the logo) has been played once the cut has.
bool SpeakerStream::add(const ToneSegment& segment) {
    synth_.add(segment);
    const bool sounds = segment.frequency_hz > 0 && segment.duration_s > 0;
    lastToneEnd_s_ =
        sounds ? segment.start_s + segment.duration_s : std::min(lastToneEnd_s_, segment.start_s);
    playedBy_s_ = lastToneEnd_s_ + playDelay_s_;
    return sounds;
}

void SpeakerStream::fill(double now_s, std::span<std::int16_t> samples) {
    const int count = static_cast<int>(samples.size());
    const double start_s = clock_.nextBuffer(now_s, count, [&](double from_s, double to_s) {
        return synth_.silentBetween(from_s - reach_s_, to_s + reach_s_);
    });
    const double end_s = start_s + seconds(count, sampleRate_hz_);
    renderedTo_s_ = end_s;
    // Most of the time the speaker is silent: then there is nothing to render.
    if (synth_.silentBetween(start_s - reach_s_, end_s + reach_s_)) {
        std::fill(samples.begin(), samples.end(), std::int16_t{0});
    } else {
        synth_.render(start_s, samples);
    }
}

// A late audio thread on a busy machine may not have rendered the tone's end by the time it is
// due: the device rests only once it has, so that no tone loses its tail.
std::optional<double> SpeakerStream::restDue(double now_s) const {
    const bool rendered = renderedTo_s_ >= lastToneEnd_s_ + reach_s_;
    if (now_s >= playedBy_s_ && rendered) {
        return std::nullopt;
    }
    return std::max(playedBy_s_, now_s + recheck_s);
}

}  // namespace kolumbra
