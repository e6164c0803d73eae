// The speaker on a real audio device: SDL's disk driver writes each buffer the device's thread
// renders to a file, so the file keeps what was played and grows only while the thread runs.
// Where the samples fall depends on how the machine schedules that thread, so this checks only
// what no load can change; the stream's decisions are tested on exact request times elsewhere.
#include "host/sdl/sdl_audio.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temporary_folder.h"

namespace kolumbra {
namespace {

TEST(AudioOutput, RestsWhileSilentAndPlaysATone) {
    const testing::TemporaryFolder folder("audio");
    const std::filesystem::path file = folder / "played.raw";
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    const auto epoch = std::chrono::steady_clock::now();
    const auto hostNow = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count();
    };
    // A resting device's thread finishes at most the buffer in hand, however late it runs.
    constexpr std::uintmax_t bufferInHand_bytes = 4096;
    constexpr double tone_s = 0.5;
    {
        AudioOutput audio(epoch);
        EXPECT_TRUE(audio.paused());
        audio.add({hostNow(), tone_s, 0});
        EXPECT_TRUE(audio.paused()) << "silence does not wake the device";

        audio.add({hostNow(), tone_s, 440});
        EXPECT_FALSE(audio.paused());
        const double giveUp_s = hostNow() + 30;
        while (const std::optional<double> due_s = audio.pauseWhenPlayed(hostNow())) {
            ASSERT_LT(hostNow(), giveUp_s) << "the device never rests";
            std::this_thread::sleep_for(std::chrono::duration<double>(*due_s - hostNow()));
        }
        EXPECT_TRUE(audio.paused());
        const auto restingSize = std::filesystem::file_size(file);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_LE(std::filesystem::file_size(file), restingSize + bufferInHand_bytes)
            << "resting, the device's thread sleeps";
    }
    std::vector<std::int16_t> samples;
    std::ifstream raw(file, std::ios::binary);
    for (std::int16_t sample = 0; raw.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
        samples.push_back(sample);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    // A thread stalled on a busy machine may skip some of the tone, but never all of it; and
    // the stream never plays a tone longer than it is.
    const auto sounding =
        std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    EXPECT_GT(sounding, 0);
    EXPECT_LE(sounding, tone_s * AudioOutput::sampleRate_hz + 2);
}

}  // namespace
}  // namespace kolumbra
