#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace kolumbra {

// Writes 16-bit mono PCM samples as a WAV file, replacing any file of that name. Throws
// std::runtime_error, naming the file and the cause, when the file cannot be written, and
// std::invalid_argument for a sample rate that is not positive.
void writeWav(const std::filesystem::path& path, std::span<const std::int16_t> samples,
              int sampleRate_hz);

}  // namespace kolumbra
