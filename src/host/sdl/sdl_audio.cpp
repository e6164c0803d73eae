#include "host/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "host/sdl/stderr_silenced.h"

namespace kolumbra {

namespace {

// Small buffers keep the delay between a key and its beep short.
constexpr int requestedBuffer_samples = 512;

}  // namespace

AudioOutput::AudioOutput(std::chrono::steady_clock::time_point hostEpoch) : hostEpoch_(hostEpoch) {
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
    stream_.emplace(sampleRate_hz, obtained.samples);
    stream_->start(hostNow_s());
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
        stream_->start(hostNow_s());
    }
    paused_ = false;
    SDL_UnlockAudioDevice(device_);
}

std::optional<double> AudioOutput::pauseWhenPlayed(double now_s) {
    if (paused_) {
        return std::nullopt;
    }
    std::optional<double> due_s;
    {
        const std::lock_guard lock(mutex_);
        due_s = stream_->restDue(now_s);
    }
    if (!due_s) {
        pause();
    }
    return due_s;
}

double AudioOutput::hostNow_s() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - hostEpoch_).count();
}

void AudioOutput::leaveIfSilent() {
    left_ = paused_;
}

AudioOutput::~AudioOutput() {
    if (left_) {
        return;
    }
    if (paused_) {
        SDL_UnlockAudioDevice(device_);  // closing waits for the thread, which waits for the lock
    }
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::add(const ToneSegment& segment) {
    bool sounds = false;
    {
        const std::lock_guard lock(mutex_);
        sounds = stream_->add(segment);
    }
    if (sounds && paused_) {
        resume();
    }
}

void AudioOutput::fill(void* self, Uint8* stream, int length_bytes) {
    auto& output = *static_cast<AudioOutput*>(self);
    // The device was opened for 16-bit samples, so SDL hands over buffers of them.
    const std::span samples(reinterpret_cast<std::int16_t*>(stream),
                            static_cast<std::size_t>(length_bytes) / sizeof(std::int16_t));
    const double now_s = output.hostNow_s();
    const std::lock_guard lock(output.mutex_);
    output.stream_->fill(now_s, samples);
}

}  // namespace kolumbra
