#include "host/sound/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace kolumbra {

namespace {

// Loud enough to hear, with room for the overshoot of closely spaced edges.
constexpr double amplitude = 8000;

// The correction of one level change by h, for a sample `offset` samples after it (negative:
// before it): the polynomial band-limited step (PolyBLEP), which spreads the jump over the two
// samples around it instead of letting it alias.
double softenedStep(double height, double offset) {
    if (offset >= 0 && offset < 1) {
        const double rest = 1 - offset;
        return -height / 2 * rest * rest;
    }
    if (offset < 0 && offset > -1) {
        const double rest = 1 + offset;
        return height / 2 * rest * rest;
    }
    return 0;
}

// The square wave is high in even half periods and low in odd ones, starting high.
double levelOfHalfPeriod(double halfPeriod) {
    return std::fmod(halfPeriod, 2.0) == 0 ? amplitude : -amplitude;
}

}  // namespace

SpeakerSynth::SpeakerSynth(int sampleRate_hz, double history_s)
    : sampleRate_hz_(sampleRate_hz), history_s_(history_s) {
    if (sampleRate_hz <= 0) {
        throw std::invalid_argument("the speaker's sample rate must be positive");
    }
}

void SpeakerSynth::add(const ToneSegment& segment) {
    timeline_.add(segment);
}

void SpeakerSynth::render(double start_s, std::span<std::int16_t> out) {
    const double samplePeriod_s = 1.0 / sampleRate_hz_;
    std::int64_t first = 0;
    if (nextSample_ >= 0 && std::abs(start_s - sampleTime_s(nextSample_)) < samplePeriod_s / 2) {
        first = nextSample_;  // continues the last block: keep the exact sample clock
    } else {
        origin_s_ = start_s;
    }

    // A segment's soft end reaches one sample past it, so it stays until then.
    const double blockStart_s = sampleTime_s(first);
    timeline_.forgetEndedBy(blockStart_s - samplePeriod_s - history_s_);
    const auto& segments = timeline_.tones();

    std::size_t current = 0;  // the first segment that may still be heard
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double time_s = sampleTime_s(first + static_cast<std::int64_t>(i));
        while (current < segments.size() &&
               segments[current].start_s + segments[current].duration_s <=
                   time_s - samplePeriod_s) {
            ++current;
        }
        const double value = std::round(sampleValue(time_s, current));
        out[i] = static_cast<std::int16_t>(
            std::clamp<double>(value, std::numeric_limits<std::int16_t>::min(),
                               std::numeric_limits<std::int16_t>::max()));
    }
    nextSample_ = first + static_cast<std::int64_t>(out.size());
}

double SpeakerSynth::sampleTime_s(std::int64_t sample) const {
    return origin_s_ + static_cast<double>(sample) / sampleRate_hz_;
}

double SpeakerSynth::sampleValue(double time_s, std::size_t firstSegment) const {
    // Segments never overlap, so each can be rendered on its own and the results added: the
    // soft edges where one ends and the next begins then blend by themselves.
    const double reach_s = 1.0 / sampleRate_hz_;
    const auto& segments = timeline_.tones();
    double value = 0;
    for (std::size_t s = firstSegment; s < segments.size(); ++s) {
        if (segments[s].start_s >= time_s + reach_s) {
            break;
        }
        value += segmentValue(segments[s], time_s);
    }
    return value;
}

double SpeakerSynth::segmentValue(const ToneSegment& segment, double time_s) const {
    const double frequency_hz = segment.frequency_hz;
    // Above half the sample rate a square wave can only alias: leave it silent.
    if (frequency_hz <= 0 || 2 * frequency_hz >= sampleRate_hz_) {
        return 0;
    }
    // Everything is measured in half periods since the segment's start, from the one value
    // `elapsed`, so that the plain level and its edge corrections always agree on which side of
    // an edge the sample lies.
    const double samplesPerHalfPeriod = sampleRate_hz_ / (2 * frequency_hz);
    const double elapsed = (time_s - segment.start_s) * 2 * frequency_hz;
    const double end = segment.duration_s * 2 * frequency_hz;
    const double reach = 1 / samplesPerHalfPeriod;  // one sample, in half periods

    double value = 0;
    if (elapsed >= 0 && elapsed < end) {
        value = levelOfHalfPeriod(std::floor(elapsed));
    }
    value += softenedStep(amplitude, elapsed * samplesPerHalfPeriod);  // the start, going high
    const double lastEdge = std::ceil(end) - 1;  // the last level change before the end
    value += softenedStep(-levelOfHalfPeriod(lastEdge), (elapsed - end) * samplesPerHalfPeriod);

    const double fromEdge = std::max(1.0, std::floor(elapsed - reach));
    const double toEdge = std::min(lastEdge, std::ceil(elapsed + reach));
    for (double edge = fromEdge; edge <= toEdge; ++edge) {
        const double height = 2 * levelOfHalfPeriod(edge);
        value += softenedStep(height, (elapsed - edge) * samplesPerHalfPeriod);
    }
    return value;
}

}  // namespace kolumbra
