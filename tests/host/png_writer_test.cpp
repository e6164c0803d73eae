/*
 * Writes pictures with writePng into temporary folders and reads them back to compare size and
 * pixels, for an opaque Frame and for a Picture with alpha. It also checks that equal input gives
 * equal bytes, and what the error says when the file cannot be made.
 */
#include "host/files/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/png_reading.h"
#include "support/temporary_folder.h"

namespace kolumbra {
namespace {

// The stream buffer iterators take every byte, where formatted reading would skip white space. A
// file that cannot be opened gives an empty vector.
std::vector<char> contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WritePng, ReadsBackAsTheSamePixelsAndTheSameBytesEachTime) {
    Frame frame;
    // Red follows the column and green the row, both modulo 256. At x 300, y 2 red is 44, green 2
    // and blue 2106 & 0xFF = 58, so the pixel is 0x2C023A.
    for (int y = 0; y < Frame::height; ++y) {
        for (int x = 0; x < Frame::width; ++x) {
            // Distinct red, green and blue so a swapped channel or a flipped row shows.
            frame.rgb[static_cast<std::size_t>(y) * Frame::width + x] =
                (static_cast<std::uint32_t>(x & 0xFF) << 16U) |
                (static_cast<std::uint32_t>(y & 0xFF) << 8U) |
                static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF);
        }
    }
    const testing::TemporaryFolder folder("png");
    const auto first = folder / "a.png";
    const auto second = folder / "b.png";
    writePng(first.string(), frame);
    writePng(second.string(), frame);
    // Would fail if anything that changes between two writes, such as the time, went into the
    // file.
    EXPECT_EQ(contents(first), contents(second));

    const testing::PngRead png = testing::readPng(first.string(), PNG_FORMAT_RGB);
    // Comes before the bytes are indexed, since a failed read need not have any.
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, 640U);
    EXPECT_EQ(png.height, 350U);
    const std::vector<unsigned char>& bytes = png.bytes;
    for (std::size_t i = 0; i < frame.rgb.size(); ++i) {
        const std::uint32_t read = (static_cast<std::uint32_t>(bytes[i * 3]) << 16U) |
                                   (static_cast<std::uint32_t>(bytes[i * 3 + 1]) << 8U) |
                                   bytes[i * 3 + 2];
        // Ends the test at the first wrong pixel; a swapped channel could otherwise report nearly
        // all 224000.
        ASSERT_EQ(read, frame.rgb[i]) << "pixel " << i;
    }
}

TEST(WritePng, KeepsAPicturesSizeAndSeeThroughPixels) {
    // Pixels are 0xAARRGGBB, row by row. The partly clear ones show whether colours are kept
    // unscaled: multiplied by its alpha, 0x80FF0000 would come back as 0x80800000.
    const Picture picture{
        3, 2, {0x00000000U, 0x80FF0000U, 0xFF00FF00U, 0xFF0000FFU, 0x40102030U, 0xFFFFFFFFU}};
    const testing::TemporaryFolder folder("png");
    const auto path = folder / "icon.png";
    writePng(path.string(), picture);
    const testing::PngRead png = testing::readPng(path.string(), PNG_FORMAT_RGBA);
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, 3U);
    EXPECT_EQ(png.height, 2U);
    const std::vector<unsigned char>& bytes = png.bytes;
    for (std::size_t i = 0; i < picture.argb.size(); ++i) {
        // The reader gives red, green, blue, alpha, so the fourth byte moves to the top: pixel 4
        // is read as 10 20 30 40 in hex and becomes 0x40102030.
        const std::uint32_t read = (static_cast<std::uint32_t>(bytes[i * 4 + 3]) << 24U) |
                                   (static_cast<std::uint32_t>(bytes[i * 4]) << 16U) |
                                   (static_cast<std::uint32_t>(bytes[i * 4 + 1]) << 8U) |
                                   bytes[i * 4 + 2];
        EXPECT_EQ(read, picture.argb[i]) << "pixel " << i;
    }
}

TEST(WritePng, FailsWithOneLineNamingThePathAndTheCause) {
    const testing::TemporaryFolder folder("png");
    // The folder "missing" is never made, so opening the file fails whoever runs the test, root
    // included.
    const std::string path = (folder / "missing" / "shot.png").string();
    try {
        writePng(path, Frame{});
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace kolumbra
