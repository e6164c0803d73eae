#pragma once

#include <SDL2/SDL_audio.h>

#include <chrono>
#include <mutex>
#include <optional>

#include "host/sdl/audio_clock.h"
#include "host/speaker_synth.h"
#include "platform/host.h"

namespace kolumbra {

// The speaker on the default audio device: 44100 Hz mono, rendered on SDL's audio thread from
// the segments the game adds on its own thread.
class AudioOutput {
  public:
    static constexpr int sampleRate_hz = 44100;

    // Opens the default device and starts it; `hostEpoch` is time 0 of the host clock. Throws
    // std::runtime_error with SDL's reason when there is no device.
    explicit AudioOutput(std::chrono::steady_clock::time_point hostEpoch);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void add(const ToneSegment& segment);

  private:
    static void fill(void* self, Uint8* stream, int length_bytes);
    double hostNow_s() const;

    std::chrono::steady_clock::time_point hostEpoch_;
    std::mutex mutex_;  // guards what follows between the two threads
    SpeakerSynth synth_;
    std::optional<AudioClock> clock_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace kolumbra
