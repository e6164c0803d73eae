#pragma once

#include <SDL2/SDL_audio.h>

#include <chrono>
#include <mutex>
#include <optional>

#include "host/sdl/speaker_stream.h"
#include "platform/host.h"

namespace kolumbra {

// The speaker on the default audio device: 44100 Hz mono, rendered on SDL's audio thread from
// the segments the game adds on its own thread (one thread: the game's adds and pauses it). The
// device is paused while the speaker is silent, so that an idle game costs nothing here.
class AudioOutput {
  public:
    static constexpr int sampleRate_hz = 44100;

    // Opens the default device, paused; `hostEpoch` is time 0 of the host clock. Throws
    // std::runtime_error with SDL's reason when there is no device.
    explicit AudioOutput(std::chrono::steady_clock::time_point hostEpoch);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // A tone resumes the paused device at once.
    void add(const ToneSegment& segment);
    // Pauses the device once it has played every tone added; until then returns the host time
    // at which to ask again.
    std::optional<double> pauseWhenPlayed(double now_s);
    bool paused() const { return paused_; }
    // For the end of the process: a paused device, which has nothing left to play, is then left
    // as it is rather than closed (closing waits some 30 ms for the device's thread to play out
    // buffers of silence); its thread sleeps at the device's lock until the process ends, and
    // SDL's audio must not be shut down.
    void leaveIfSilent();

  private:
    static void fill(void* self, Uint8* stream, int length_bytes);
    double hostNow_s() const;
    void pause();
    void resume();

    std::chrono::steady_clock::time_point hostEpoch_;
    std::mutex mutex_;                     // guards the stream between the two threads
    std::optional<SpeakerStream> stream_;  // once the device's buffer size is known
    SDL_AudioDeviceID device_ = 0;
    bool paused_ = false;
    bool left_ = false;
};

}  // namespace kolumbra
