#include "host/sdl/window_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "core/state.h"
#include "platform/services.h"
#include "screens/game_screen.h"
#include "support/scripted_machine.h"

namespace kolumbra {
namespace {

constexpr std::uint32_t opaque = 0xFF000000U;

std::uint32_t& at(Frame& frame, int x, int y) {
    return frame.rgb[static_cast<std::size_t>(y) * Frame::width + x];
}
std::uint32_t at(const Picture& picture, int x, int y) {
    return picture.argb[static_cast<std::size_t>(y) * picture.width + x];
}

// 35 source rows make 48 rows of the picture exactly; in between, a row's edges blend.
TEST(WindowPicture, ScalesTheFrameToFourToThreeAsTheWindowDoes) {
    constexpr std::uint32_t white = 0xFFFFFF;
    constexpr std::uint32_t cyan = 0x55FFFF;
    Frame frame;
    for (int y = 35; y < 70; ++y) {
        for (int x = 64; x < 128; ++x) {
            at(frame, x, y) = cyan;
        }
    }
    for (int x = 0; x < Frame::width; ++x) {
        at(frame, x, 1) = white;  // with the next: rows 1.37 to 4.11 of the picture
        at(frame, x, 2) = white;
    }
    const Picture picture = windowPicture(frame);
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    for (int y = 5; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool inBlock = x >= 64 && x < 128 && y >= 48 && y < 96;
            ASSERT_EQ(at(picture, x, y), opaque | (inBlock ? cyan : 0U)) << x << "," << y;
        }
    }
    for (int x = 0; x < picture.width; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(at(picture, x, 0), opaque);
        // The white rows cover 63 % of row 1 and 11 % of row 4.
        EXPECT_EQ(at(picture, x, 1), opaque | 0xA0A0A0U);
        EXPECT_EQ(at(picture, x, 2), opaque | white);
        EXPECT_EQ(at(picture, x, 3), opaque | white);
        EXPECT_EQ(at(picture, x, 4), opaque | 0x1D1D1DU);
    }
}

// The frame's pixels are taller than wide: a hole of the board is an ellipse in the frame and a
// circle in the window's picture.
TEST(WindowPicture, ShowsTheBoardsHolesRound) {
    resetState();
    testing::ScriptedMachine m;
    setScreenMode(ScreenMode::graphics);
    gamePaused = 0;
    drawGameScreen();
    drawBoardHoles();
    Frame frame;
    m.ega().render(frame, true);
    const Picture raw{Frame::width, Frame::height, frame.rgb};
    const Picture shown = windowPicture(frame);

    // Width and height of the hole around (x, y), up to the board's face.
    struct Extent {
        int width;
        int height;
    };
    const auto holeAround = [](const Picture& picture, int x, int y, int faceX) {
        const std::uint32_t face = at(picture, faceX, y);
        const auto run = [&](int dx, int dy) {
            int steps = 0;
            while (at(picture, x + dx * (steps + 1), y + dy * (steps + 1)) != face) {
                ++steps;
            }
            return steps;
        };
        return Extent{run(-1, 0) + run(1, 0) + 1, run(0, -1) + run(0, 1) + 1};
    };
    const PixelPoint centre = cellCentre(3, 4);
    const int faceX = centre.x + 24;  // halfway to the next column's hole
    const Extent inFrame = holeAround(raw, centre.x, centre.y, faceX);
    const Extent inPicture =
        holeAround(shown, centre.x, centre.y * windowPictureHeight_px / Frame::height, faceX);
    EXPECT_GT(inFrame.width - inFrame.height, 6) << inFrame.width << " x " << inFrame.height;
    EXPECT_LE(std::abs(inPicture.width - inPicture.height), 2)
        << inPicture.width << " x " << inPicture.height;
}

}  // namespace
}  // namespace kolumbra
