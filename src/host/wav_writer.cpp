/*
 * Builds a whole mono 16-bit PCM WAV file in memory, the header and then the samples, and writes
 * it in one call. The rate and the sample count are checked before the file is opened, so refused
 * input leaves an existing file as it was. A failure to open or to write throws with the path and
 * the cause.
 */
#include "host/wav_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/printable.h"

namespace kolumbra {

namespace {

// 12 bytes of RIFF header, 24 of format chunk and 8 that open the data chunk; must match what
// writeWav puts before the samples.
constexpr std::uint32_t headerBytes = 44;
constexpr std::uint16_t channels = 1;
constexpr std::uint16_t bytesPerSample = 2;

// WAV fields are little-endian whatever the machine.
void put16(std::vector<char>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<char>(value & 0xFFU));
    bytes.push_back(static_cast<char>(value >> 8U));
}

void put32(std::vector<char>& bytes, std::uint32_t value) {
    put16(bytes, static_cast<std::uint16_t>(value & 0xFFFFU));
    put16(bytes, static_cast<std::uint16_t>(value >> 16U));
}

void putTag(std::vector<char>& bytes, const char (&tag)[5]) {
    bytes.insert(bytes.end(), tag, tag + 4);
}

[[noreturn]] void cannotWrite(const std::filesystem::path& path, int error) {
    throw std::runtime_error("cannot write WAV file " + printable(path.string()) + ": " +
                             (error != 0 ? std::strerror(error) : "write failed"));
}

}  // namespace

void writeWav(const std::filesystem::path& path, std::span<const std::int16_t> samples,
              int sampleRate_hz) {
    if (sampleRate_hz <= 0) {
        throw std::invalid_argument("a WAV file needs a positive sample rate");
    }
    // The RIFF size fields are 32 bits wide.
    if (samples.size() >
        (std::numeric_limits<std::uint32_t>::max() - headerBytes) / bytesPerSample) {
        throw std::runtime_error("cannot write WAV file " + printable(path.string()) +
                                 ": too many samples for the format");
    }
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    const auto rate = static_cast<std::uint32_t>(sampleRate_hz);

    std::vector<char> bytes;
    bytes.reserve(headerBytes + dataBytes);
    putTag(bytes, "RIFF");
    // Counts what follows this field: 3 samples are 6 data bytes, so 42 here in a file of 50.
    put32(bytes, headerBytes - 8 + dataBytes);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, 16);  // the size of a plain PCM format chunk
    put16(bytes, 1);   // PCM
    put16(bytes, channels);
    put32(bytes, rate);
    put32(bytes, rate * channels * bytesPerSample);
    put16(bytes, channels * bytesPerSample);
    put16(bytes, 8 * bytesPerSample);
    putTag(bytes, "data");
    put32(bytes, dataBytes);
    for (const std::int16_t sample : samples) {
        // Keeps the bits of a negative sample: -2 is 0xFFFE, written as FE FF.
        put16(bytes, static_cast<std::uint16_t>(sample));
    }

    // Cleared so that an older error is not given as the cause.
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        cannotWrite(path, errno);
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what the stream still buffers, so a full disk may show only now; the check
    // must follow it.
    file.close();
    if (!file) {
        cannotWrite(path, errno);
    }
}

}  // namespace kolumbra
