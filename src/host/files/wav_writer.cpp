/*
 * Builds a 44-byte header for 16-bit mono PCM in memory, then streams the samples behind it in
 * blocks through a ReplacingFile. The sample count is known at the start, so the sizes in the
 * header are final and nothing is patched afterwards. The overload taking a span feeds the
 * streaming one through a callback that copies successive slices.
 */
#include "host/files/wav_writer.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/files/output_file.h"
#include "host/system/printable.h"

namespace kolumbra {

namespace {

constexpr std::uint16_t channels = 1;

// WAV fields are little-endian whatever the machine.
void put16(std::vector<char>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<char>(value & 0xFFU));
    bytes.push_back(static_cast<char>(value >> 8U));
}

// Low half first, so 0x0000AC44 becomes 44 AC 00 00.
void put32(std::vector<char>& bytes, std::uint32_t value) {
    put16(bytes, static_cast<std::uint16_t>(value & 0xFFFFU));
    put16(bytes, static_cast<std::uint16_t>(value >> 16U));
}

// The array of five is four letters and the terminating zero, which is not written.
void putTag(std::vector<char>& bytes, const char (&tag)[5]) {
    bytes.insert(bytes.end(), tag, tag + 4);
}

}  // namespace

void writeWav(const std::filesystem::path& path, std::uint64_t count, int sampleRate_hz,
              const SampleBlocks& render) {
    if (sampleRate_hz <= 0) {
        throw std::invalid_argument("a WAV file needs a positive sample rate");
    }
    // This bound keeps the 32-bit sums below from wrapping: 2147483625 samples make 4294967250
    // data bytes, and the RIFF size adds 36.
    if (count > wavMostSamples) {
        throw std::runtime_error("kolumbra: cannot write " + printablePath(path.string()) +
                                 ": too many samples for the format");
    }
    const auto dataBytes = static_cast<std::uint32_t>(count * wavBytesPerSample);
    const auto rate = static_cast<std::uint32_t>(sampleRate_hz);

    std::vector<char> bytes;
    putTag(bytes, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes: 100 samples give 36 + 200 =
    // 236.
    put32(bytes, wavHeaderBytes - 8 + dataBytes);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, 16);  // the size of a plain PCM format chunk
    put16(bytes, 1);   // PCM
    put16(bytes, channels);
    put32(bytes, rate);
    put32(bytes, rate * channels * wavBytesPerSample);
    put16(bytes, channels * wavBytesPerSample);
    put16(bytes, 8 * wavBytesPerSample);
    putTag(bytes, "data");
    put32(bytes, dataBytes);

    ReplacingFile file(path.string());
    constexpr std::uint64_t blockSamples = 64 * 1024;
    std::vector<std::int16_t> block(static_cast<std::size_t>(std::min(count, blockSamples)));
    for (std::uint64_t done = 0; done < count;) {
        // The last block may be shorter: 100000 samples come as 65536 and then 34464.
        const auto samples = static_cast<std::size_t>(std::min(count - done, blockSamples));
        render({block.data(), samples});
        for (std::size_t i = 0; i < samples; ++i) {
            put16(bytes, static_cast<std::uint16_t>(block[i]));
        }
        // In the first round `bytes` still starts with the header, so header and first block go
        // out together.
        file.write({bytes.data(), bytes.size()});
        bytes.clear();
        done += samples;
    }
    // Writes the header alone when `count` is 0 and the loop never ran; otherwise `bytes` is empty
    // here.
    file.write({bytes.data(), bytes.size()});
    // If render or a write throws before this, the unfinished file is removed and the old one
    // stays.
    file.commit();
}

void writeWav(const std::filesystem::path& path, std::span<const std::int16_t> samples,
              int sampleRate_hz) {
    // Kept outside the callback so that each block continues where the last ended; the block
    // lengths add up to samples.size().
    std::size_t done = 0;
    writeWav(path, samples.size(), sampleRate_hz, [&](std::span<std::int16_t> block) {
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(done), block.size(),
                    block.begin());
        done += block.size();
    });
}

}  // namespace kolumbra
