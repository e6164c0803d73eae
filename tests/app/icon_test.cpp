// The icon the build draws with the game's own code: a corner of the blue board with the
// player's four green stones in a diagonal row, on a see-through margin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/icon.h"
#include "app/window_icon.h"
#include "screens/game_screen.h"
#include "support/png_reading.h"

namespace {

struct Rgba {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
};

TEST(Icon, IsACornerOfTheBoardWithFourGreenStonesInADiagonalRow) {
    for (const int size : {48, 256}) {
        const std::string path =
            std::string(KOLUMBRA_ICONS) + "/kolumbra-" + std::to_string(size) + ".png";
        const kolumbra::testing::PngRead read = kolumbra::testing::readPng(path, PNG_FORMAT_RGBA);
        ASSERT_EQ(read.error, "") << path;
        ASSERT_EQ(read.width, static_cast<png_uint_32>(size));
        ASSERT_EQ(read.height, static_cast<png_uint_32>(size));
        const auto pixel = [&](double x, double y) {
            const unsigned char* p =
                &read.bytes[(static_cast<std::size_t>(y) * size + static_cast<std::size_t>(x)) * 4];
            return Rgba{p[0], p[1], p[2], p[3]};
        };
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{size - 1, 0}, std::pair{0, size - 1}}) {
            EXPECT_EQ(pixel(x, y).alpha, 0) << size << ": corner " << x << "," << y;
        }
        // The page's x from 17 (the frame's left edge) to 220 (halfway to the fifth column) and
        // y from 193 (halfway up to the fourth row) to 339 (the frame's bottom edge), at 4:3 in
        // 15/16 of the icon's side: the lower left hole is at column 1, row 1 here.
        const double scale = size * 15.0 / 16 / 203;
        const double top = (size - 147 * 480.0 / 350 * scale) / 2;
        const auto hole = [&](int column, int row) {
            const kolumbra::PixelPoint centre = kolumbra::cellCentre(column, 9 - row);
            return pixel(size / 32.0 + (centre.x + 0.5 - 17) * scale,
                         top + (centre.y + 0.5 - 193) * 480.0 / 350 * scale);
        };
        for (int k = 1; k <= 4; ++k) {
            const Rgba stone = hole(k, k);
            EXPECT_EQ(stone.alpha, 255) << size;
            EXPECT_GT(stone.green, 2 * stone.red) << size << ": green at " << k << "," << k;
            EXPECT_GT(stone.green, 2 * stone.blue) << size << ": green at " << k << "," << k;
        }
        const Rgba red = hole(2, 1);
        EXPECT_GT(red.red, 2 * red.green) << size << ": red under the second green stone";
        const Rgba empty = hole(1, 4);
        EXPECT_EQ(empty.red, empty.green) << size << ": an empty hole at the top left";
        EXPECT_EQ(empty.green, empty.blue) << size << ": an empty hole at the top left";
        // Between the holes, the board's blue.
        const Rgba board = pixel(size / 4.0, size / 4.0);
        EXPECT_GT(board.blue, 2 * board.red + 50) << size;
        EXPECT_EQ(board.red, board.green) << size;
    }
}

}  // namespace

namespace kolumbra {
namespace {

// The window shows the icon the build drew, which must be the one the game's code draws now.
TEST(Icon, TheWindowsIconIsTheDrawnOne) {
    const Picture drawn = drawIcon(windowIconSize_px);
    const Picture shown = windowIcon();
    EXPECT_EQ(shown.width, drawn.width);
    EXPECT_EQ(shown.height, drawn.height);
    EXPECT_EQ(shown.argb, drawn.argb);
}

}  // namespace
}  // namespace kolumbra
