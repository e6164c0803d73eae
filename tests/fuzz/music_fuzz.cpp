// Any bytes as a melody in the music notation, played on from any settings: the notes come out
// in range, or the one failure type is thrown and the settings stay as they were.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/failure.h"
#include "platform/music.h"

namespace {

using kolumbra::Articulation;
using kolumbra::MusicState;

constexpr int lowest_hz = 65;  // C in octave 0
constexpr int highest_hz = 7902;

bool inRange(const MusicState& state) {
    return state.octave >= 0 && state.octave <= 6 && state.length >= 1 && state.length <= 64 &&
           state.tempo >= 32 && state.tempo <= 255;
}

bool operator==(const MusicState& a, const MusicState& b) {
    return a.octave == b.octave && a.length == b.length && a.tempo == b.tempo &&
           a.articulation == b.articulation;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first bytes choose the settings the melody starts from, the rest is the melody.
    constexpr std::size_t settingBytes = 4;
    if (size < settingBytes) {
        return 0;
    }
    const MusicState before{data[0] % 7, 1 + data[1] % 64, 32 + data[2] % 224,
                            static_cast<Articulation>(data[3] % 3)};
    const std::string_view text(reinterpret_cast<const char*>(data + settingBytes),
                                size - settingBytes);
    MusicState state = before;
    try {
        for (const kolumbra::MusicEvent& event : kolumbra::parseMusic(text, state)) {
            const bool pause = event.frequency_hz == 0;
            if (!(pause || (event.frequency_hz >= lowest_hz && event.frequency_hz <= highest_hz)) ||
                !(event.total_s > 0 && std::isfinite(event.total_s)) ||
                !(event.sound_s >= 0 && event.sound_s <= event.total_s) ||
                (pause && event.sound_s != 0)) {
                __builtin_trap();
            }
        }
        if (!inRange(state)) {
            __builtin_trap();
        }
    } catch (const kolumbra::Failure&) {
        if (!(state == before)) {
            __builtin_trap();
        }
    }
    return 0;
}
