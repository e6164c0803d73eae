// The speaker's audio device pauses while silent and resumes for a tone. SDL's disk driver
// writes each buffer the device's thread renders to a file, so the file grows only while the
// thread runs, and it keeps what was played.
#include "host/sdl/sdl_audio.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kolumbra {
namespace {

TEST(AudioOutput, IsPausedWhileSilentAndPlaysEachToneWhole) {
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) /
                                       ("kolumbra-audio-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    const auto epoch = std::chrono::steady_clock::now();
    const auto hostNow = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count();
    };
    const auto runsFor = [&](std::chrono::milliseconds time) {
        const auto before = std::filesystem::file_size(file);
        std::this_thread::sleep_for(time);
        return std::filesystem::file_size(file) > before;
    };
    std::vector<std::int16_t> samples;
    {
        AudioOutput audio(epoch);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(audio.paused());
        EXPECT_FALSE(runsFor(std::chrono::milliseconds(200)))
            << "silent, the device's thread sleeps";

        constexpr double tone_s = 0.3;
        const double start_s = hostNow();
        audio.add({start_s, tone_s, 440});
        EXPECT_FALSE(audio.paused());
        EXPECT_TRUE(runsFor(std::chrono::milliseconds(100))) << "a tone resumes it at once";
        while (const std::optional<double> due_s = audio.pauseWhenPlayed(hostNow())) {
            EXPECT_LT(*due_s, start_s + tone_s + 0.1) << "it pauses soon after the tone";
            std::this_thread::sleep_for(std::chrono::duration<double>(*due_s - hostNow()));
        }
        EXPECT_TRUE(audio.paused());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the buffer in hand
        EXPECT_FALSE(runsFor(std::chrono::milliseconds(200))) << "and sleeps again";

        std::ifstream raw(file, std::ios::binary);
        for (std::int16_t sample = 0; raw.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
            samples.push_back(sample);
        }
        const auto sounding = std::count_if(samples.begin(), samples.end(),
                                            [](std::int16_t sample) { return sample != 0; });
        EXPECT_GT(sounding, 0.95 * tone_s * AudioOutput::sampleRate_hz) << "the tone is whole";
        EXPECT_LT(sounding, 1.05 * tone_s * AudioOutput::sampleRate_hz);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace kolumbra
