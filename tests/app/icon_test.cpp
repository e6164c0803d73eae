// The icon the build draws with the game's own code: the green stone on a see-through ground.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_reading.h"

namespace {

TEST(Icon, IsTheGreenStoneOnASeeThroughGround) {
    for (const int size : {48, 256}) {
        const std::string path =
            std::string(KOLUMBRA_ICONS) + "/kolumbra-" + std::to_string(size) + ".png";
        const kolumbra::testing::PngRead read = kolumbra::testing::readPng(path, PNG_FORMAT_RGBA);
        ASSERT_EQ(read.error, "") << path;
        EXPECT_EQ(read.width, static_cast<png_uint_32>(size));
        EXPECT_EQ(read.height, static_cast<png_uint_32>(size));
        const std::vector<unsigned char>& rgba = read.bytes;
        const auto pixel = [&](int x, int y) { return &rgba[(std::size_t(y) * size + x) * 4]; };
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{size - 1, 0}, std::pair{0, size - 1}}) {
            EXPECT_EQ(pixel(x, y)[3], 0) << size << ": corner " << x << "," << y;
        }
        const unsigned char* centre = pixel(size / 2, size / 2);
        EXPECT_EQ(centre[3], 255) << size;
        EXPECT_GT(centre[1], 2 * centre[0]) << size << ": green";
        EXPECT_GT(centre[1], 2 * centre[2]) << size << ": green";
        // The shadow falls to the lower right, dark grey.
        const unsigned char* shadow = pixel(size * 15 / 16 - 1, size * 3 / 4);
        EXPECT_EQ(shadow[0], shadow[1]) << size;
    }
}

}  // namespace
