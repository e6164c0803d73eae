#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace kolumbra {

// A WAV file's sizes are 32 bits wide: its header and at most this many 16-bit samples.
inline constexpr std::uint32_t wavHeaderBytes = 44;
inline constexpr std::uint16_t wavBytesPerSample = 2;
inline constexpr std::uint64_t wavMostSamples =
    (0xFFFFFFFFULL - wavHeaderBytes) / wavBytesPerSample;

// Writes 16-bit mono PCM samples as a WAV file, replacing any file of that name as
// writeFileReplacing does. Throws std::runtime_error, naming the file and the cause, when the
// file cannot be written or the samples are too many for the format, and
// std::invalid_argument for a sample rate that is not positive.
void writeWav(const std::filesystem::path& path, std::span<const std::int16_t> samples,
              int sampleRate_hz);

}  // namespace kolumbra
