#pragma once

#include <cstdint>
#include <span>

#include "host/sound/speaker_timeline.h"
#include "platform/host.h"

namespace kolumbra {

// Renders the PC speaker's segments as a band-limited square wave of 16-bit mono samples, about
// +-8000 high, silent between segments. Each segment's wave starts at the beginning of its high
// half. Tones at or above half the sample rate come out silent: there they could only alias.
// Not thread-safe: a host that renders on an audio thread guards it with a mutex.
class SpeakerSynth {
  public:
    // Tones are kept history_s past their end, for silentBetween to look back that far.
    explicit SpeakerSynth(int sampleRate_hz, double history_s = 0);

    // A segment replaces whatever was scheduled from its start on.
    void add(const ToneSegment& segment);

    // Renders the samples of host time [start_s, start_s + out.size() / rate). Successive calls
    // are expected to continue where the last one ended; segments that have ended are dropped.
    void render(double start_s, std::span<std::int16_t> out);

    // Whether no tone sounds at any moment from from_s to to_s.
    bool silentBetween(double from_s, double to_s) const {
        return timeline_.silentBetween(from_s, to_s);
    }

  private:
    double sampleTime_s(std::int64_t sample) const;
    double sampleValue(double time_s, std::size_t firstSegment) const;
    double segmentValue(const ToneSegment& segment, double time_s) const;

    int sampleRate_hz_;
    double history_s_;
    SpeakerTimeline timeline_;
    // Sample k lies at origin_s_ + k / rate, so that blocks of any size see the same sample times
    // and a tone's phase, taken from its own start, never drifts with the block boundaries.
    double origin_s_ = 0;
    std::int64_t nextSample_ = -1;  // the sample the last render ended before; -1: none yet
};

}  // namespace kolumbra
