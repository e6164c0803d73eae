/*
 * Writes WAV files into a temporary folder and reads them back as raw bytes, so that the header
 * fields and samples are checked at their fixed offsets. Both forms of writeWav are covered: one
 * takes finished samples, the other a sample count and a callback that fills one block after
 * another. The last test covers a path that cannot be opened and a sample rate of zero.
 */
#include "host/files/wav_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace kolumbra {
namespace {

class WavWriter : public ::testing::Test {
  protected:
    // Binary mode keeps line-ending translation away from the sample bytes. A file that cannot be
    // opened reads as empty, which the size checks then report.
    static std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The bytes 44 AC 00 00 (hex) give 0xAC44 = 44100. The top byte is widened before its shift
    // because it would otherwise promote to a signed int, which cannot hold 0x80 << 24. On a file
    // that is too short, at() throws.
    static std::uint32_t little32(const std::vector<unsigned char>& bytes, std::size_t at) {
        return bytes.at(at) | (bytes.at(at + 1) << 8U) | (bytes.at(at + 2) << 16U) |
               (static_cast<std::uint32_t>(bytes.at(at + 3)) << 24U);
    }

    static std::uint16_t little16(const std::vector<unsigned char>& bytes, std::size_t at) {
        return static_cast<std::uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8U));
    }

    // Unlike the readers above, this does no bounds check: the caller must first make sure that
    // four bytes exist from that offset on.
    static std::string tag(const std::vector<unsigned char>& bytes, std::size_t at) {
        return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + 4)};
    }

    // Must stay declared before directory_, whose initializer calls path() on it.
    const testing::TemporaryFolder folder_{"wav"};
    const std::filesystem::path& directory_ = folder_.path();
};

TEST_F(WavWriter, WritesAMonoPcmHeaderAndTheSamples) {
    // Both ends of the 16-bit range and a negative value: -1 is stored as FF FF and -32768 as 00
    // 80.
    const std::array<std::int16_t, 5> samples = {0, 1, -1, 32767, -32768};
    const std::filesystem::path path = directory_ / "out.wav";
    writeWav(path, samples, 44100);

    const std::vector<unsigned char> bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 44U + 2 * samples.size());
    EXPECT_EQ(tag(bytes, 0), "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 + 10 = 54 bytes in the file, 46
    // here.
    EXPECT_EQ(little32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(tag(bytes, 8), "WAVE");
    EXPECT_EQ(tag(bytes, 12), "fmt ");
    EXPECT_EQ(little32(bytes, 16), 16U);
    EXPECT_EQ(little16(bytes, 20), 1U);  // PCM
    EXPECT_EQ(little16(bytes, 22), 1U);  // channels
    EXPECT_EQ(little32(bytes, 24), 44100U);
    EXPECT_EQ(little32(bytes, 28), 88200U);  // bytes per second
    EXPECT_EQ(little16(bytes, 32), 2U);      // bytes per sample frame
    EXPECT_EQ(little16(bytes, 34), 16U);     // bits per sample
    EXPECT_EQ(tag(bytes, 36), "data");
    EXPECT_EQ(little32(bytes, 40), 2 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(static_cast<std::int16_t>(little16(bytes, 44 + 2 * i)), samples[i]) << i;
    }
}

TEST_F(WavWriter, ReplacesAnOlderFileAndWritesAnEmptyRecording) {
    const std::filesystem::path path = directory_ / "out.wav";
    // This first file takes 2044 bytes, so anything left of it would show in the size after the
    // empty one is written.
    const std::vector<std::int16_t> longer(1000, 7);
    writeWav(path, longer, 22050);
    writeWav(path, {}, 8000);

    const std::vector<unsigned char> bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 44U);
    EXPECT_EQ(little32(bytes, 4), 36U);
    EXPECT_EQ(little32(bytes, 24), 8000U);
    EXPECT_EQ(little32(bytes, 40), 0U);
}

// A long sound is rendered and written a block at a time: the file holds every sample in order,
// and no block needs room for much of it.
TEST_F(WavWriter, WritesALongSoundBlockByBlock) {
    const std::filesystem::path path = directory_ / "long.wav";
    // More than 65536, so that the sample values wrap, and odd, so that blocks of an even size
    // cannot divide it evenly.
    constexpr std::uint64_t count = 300'001;
    std::uint64_t rendered = 0;
    std::size_t largestBlock = 0;
    writeWav(path, count, 44100, [&](std::span<std::int16_t> block) {
        largestBlock = std::max(largestBlock, block.size());
        for (std::int16_t& sample : block) {
            // The counter runs on across blocks, so a lost, repeated or swapped block shifts the
            // values. 40000 is stored as -25536 and read back unsigned as 40000 below.
            sample = static_cast<std::int16_t>(rendered++ % 65536);
        }
    });
    EXPECT_EQ(rendered, count);
    EXPECT_LE(largestBlock, count / 4);
    const std::vector<unsigned char> bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 44 + 2 * count);
    EXPECT_EQ(little32(bytes, 40), 2 * count);
    for (std::uint64_t i = 0; i < count; i += 997) {
        ASSERT_EQ(little16(bytes, 44 + 2 * i), i % 65536) << i;
    }
}

TEST_F(WavWriter, NamesTheFileItCannotWrite) {
    const std::filesystem::path path = directory_ / "missing" / "out.wav";
    try {
        // Nothing creates the folder "missing", so the file cannot be opened.
        writeWav(path, std::vector<std::int16_t>{1, 2}, 44100);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    // std::invalid_argument is a logic_error, not a runtime_error, so a bad argument stays
    // distinct from a failed write.
    EXPECT_THROW(writeWav(directory_ / "rate.wav", std::vector<std::int16_t>{1}, 0),
                 std::invalid_argument);
}

}  // namespace
}  // namespace kolumbra
