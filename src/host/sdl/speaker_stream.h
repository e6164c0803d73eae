#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "host/sdl/audio_clock.h"
#include "host/sound/speaker_synth.h"
#include "platform/host.h"

namespace kolumbra {

// What the audio device plays and when it may rest, on the host clock: the tones the game adds,
// rendered into the buffers the device asks for, and the moment every tone added has been
// played. It reads no clock: each call is given the host time it happens at. Not thread-safe:
// the device's thread and the game's share it under one lock.
class SpeakerStream {
  public:
    SpeakerStream(int sampleRate_hz, int buffer_samples);

    // The device starts (again) at host time now_s.
    void start(double now_s);
    // Whether the segment sounds, so that a resting device must start.
    bool add(const ToneSegment& segment);
    // Renders the buffer the device asks for at host time now_s.
    void fill(double now_s, std::span<std::int16_t> samples);
    // Nothing once the device has played every tone added and may rest; until then the host
    // time at which to ask again.
    std::optional<double> restDue(double now_s) const;

  private:
    int sampleRate_hz_;
    double reach_s_;      // how far the synthesizer's edges reach to either side of a tone
    double playDelay_s_;  // from a tone's end on the host clock until the device has it
    SpeakerSynth synth_;
    AudioClock clock_;
    double playedBy_s_ = 0;  // host time by which the device has played every tone added
    double lastToneEnd_s_ = -std::numeric_limits<double>::infinity();  // none yet
    double renderedTo_s_ = 0;  // how far the stream has been rendered, on the host clock
};

}  // namespace kolumbra
