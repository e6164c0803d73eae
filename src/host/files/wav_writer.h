#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace kolumbra {

// A WAV file's sizes are 32 bits wide: its header and at most this many 16-bit samples.
inline constexpr std::uint32_t wavHeaderBytes = 44;
inline constexpr std::uint16_t wavBytesPerSample = 2;
inline constexpr std::uint64_t wavMostSamples =
    (0xFFFFFFFFULL - wavHeaderBytes) / wavBytesPerSample;

// Fills a block with the samples that follow those of the block before.
using SampleBlocks = std::function<void(std::span<std::int16_t> block)>;

// Writes `count` 16-bit mono PCM samples as a WAV file, rendered a block at a time, so that a
// long sound needs no memory for all of it; it replaces any file of that name as ReplacingFile
// does. Throws std::runtime_error, naming the file and the cause, when the file cannot be
// written or the samples are too many for the format, and std::invalid_argument for a sample
// rate that is not positive.
void writeWav(const std::filesystem::path& path, std::uint64_t count, int sampleRate_hz,
              const SampleBlocks& render);

// Writes the samples as the one above does.
void writeWav(const std::filesystem::path& path, std::span<const std::int16_t> samples,
              int sampleRate_hz);

}  // namespace kolumbra
