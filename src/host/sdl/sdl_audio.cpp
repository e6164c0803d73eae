#include "host/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "host/sdl/stderr_silenced.h"

namespace kolumbra {

namespace {

// Small buffers keep the delay between a key and its beep short.
constexpr int requestedBuffer_samples = 512;
// Drift the device's clock may build up against the host clock before the stream is moved.
constexpr double maxDrift_s = 0.05;
// The synthesizer's edges reach a sample to either side; a little more is safe.
constexpr double reach_s = 2.0 / AudioOutput::sampleRate_hz;
// How soon to look again whether a late audio thread has rendered the last tone.
constexpr double recheck_s = 0.005;

}  // namespace

// The synthesizer keeps what sounded as far back as the stream may be moved.
AudioOutput::AudioOutput(std::chrono::steady_clock::time_point hostEpoch)
    : hostEpoch_(hostEpoch), synth_(sampleRate_hz, maxDrift_s + reach_s) {
    // Without a sound server the ALSA library prints its failed probes; the host says in one
    // line what matters.
    std::optional<StderrSilenced> silenced(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw std::runtime_error(SDL_GetError());
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate_hz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = requestedBuffer_samples;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device really plays.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    silenced.reset();
    if (device_ == 0) {
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error(reason);
    }
    // A sound started now must still lie ahead of the buffer being rendered: run two buffers
    // behind the host clock, plus a little for a late callback.
    const double buffer_s = static_cast<double>(obtained.samples) / sampleRate_hz;
    const double latency_s = 2 * buffer_s + 0.01;
    clock_.emplace(sampleRate_hz, latency_s, maxDrift_s);
    // A tone has been played once the stream, that far behind, has passed its end and the
    // buffer holding its last samples has gone to the device.
    playDelay_s_ = latency_s + buffer_s + reach_s;
    clock_->start(hostNow_s());
    SDL_PauseAudioDevice(device_, 0);
    pause();  // nothing to play yet
}

// SDL goes on rendering silence for a paused device, a buffer at a time, waking its thread some
// ninety times a second; held at the device's lock, the thread sleeps until a tone is due.
void AudioOutput::pause() {
    SDL_LockAudioDevice(device_);
    paused_ = true;
}

void AudioOutput::resume() {
    {
        // The stream goes on a latency behind the host clock, not where it stopped.
        const std::lock_guard lock(mutex_);
        clock_->start(hostNow_s());
    }
    paused_ = false;
    SDL_UnlockAudioDevice(device_);
}

std::optional<double> AudioOutput::pauseWhenPlayed(double now_s) {
    if (paused_) {
        return std::nullopt;
    }
    // A late audio thread on a busy machine may not have rendered the tone's end by the time it
    // is due: the device is held only once it has, so that no tone loses its tail.
    bool rendered = false;
    {
        const std::lock_guard lock(mutex_);
        rendered = renderedTo_s_ >= lastToneEnd_s_ + reach_s;
    }
    if (now_s >= playedBy_s_ && rendered) {
        pause();
        return std::nullopt;
    }
    return std::max(playedBy_s_, now_s + recheck_s);
}

double AudioOutput::hostNow_s() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - hostEpoch_).count();
}

AudioOutput::~AudioOutput() {
    if (paused_) {
        SDL_UnlockAudioDevice(device_);  // closing waits for the thread, which waits for the lock
    }
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::add(const ToneSegment& segment) {
    {
        const std::lock_guard lock(mutex_);
        synth_.add(segment);
    }
    if (segment.frequency_hz > 0 && segment.duration_s > 0) {
        lastToneEnd_s_ = std::max(lastToneEnd_s_, segment.start_s + segment.duration_s);
        playedBy_s_ = std::max(playedBy_s_, lastToneEnd_s_ + playDelay_s_);
        if (paused_) {
            resume();
        }
    }
}

void AudioOutput::fill(void* self, Uint8* stream, int length_bytes) {
    auto& output = *static_cast<AudioOutput*>(self);
    // The device was opened for 16-bit samples, so SDL hands over buffers of them.
    const std::span samples(reinterpret_cast<std::int16_t*>(stream),
                            static_cast<std::size_t>(length_bytes) / sizeof(std::int16_t));
    const double now_s = output.hostNow_s();
    const std::lock_guard lock(output.mutex_);
    const double start_s = output.clock_->nextBuffer(
        now_s, static_cast<int>(samples.size()), [&](double from_s, double to_s) {
            return output.synth_.silentBetween(from_s - reach_s, to_s + reach_s);
        });
    const double end_s = start_s + static_cast<double>(samples.size()) / sampleRate_hz;
    output.renderedTo_s_ = end_s;
    // Most of the time the speaker is silent: then there is nothing to render.
    if (output.synth_.silentBetween(start_s - reach_s, end_s + reach_s)) {
        std::fill(samples.begin(), samples.end(), std::int16_t{0});
    } else {
        output.synth_.render(start_s, samples);
    }
}

}  // namespace kolumbra
