#include "host/sdl/retained_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/sdl/sharp_scaler.h"

namespace kolumbra {
namespace {

Frame pattern(int colours) {
    Frame frame;
    for (std::size_t i = 0; i < frame.rgb.size(); ++i) {
        const auto colour = static_cast<std::uint32_t>((i / 7 + i % 13) % colours);
        frame.rgb[i] = ((colour & 0xFFU) << 16U) | ((colour >> 8U) << 8U) | 0x40U;
    }
    return frame;
}

TEST(RetainedFrame, GivesBackAndScalesTheFrameWhateverItsColours) {
    RetainedFrame retained;
    EXPECT_EQ(retained.frame().rgb, Frame{}.rgb) << "black before the first frame";
    // 16 colours as the display adapter shows; 256 fill the palette; 300 do not fit it. Each
    // store must forget the frame before, whichever way that was kept.
    for (const int colours : {16, 300, 256, 1, 300}) {
        SCOPED_TRACE(colours);
        const Frame frame = pattern(colours);
        retained.store(frame);
        EXPECT_EQ(retained.frame().rgb, frame.rgb);

        constexpr int width = 701;
        constexpr int height = 527;
        std::vector<std::uint32_t> expected(width * height);
        std::vector<std::uint32_t> got(width * height);
        const PixelRect target = fitCentred(width, height, 4, 3);
        scaleSharp(ConstImageView{frame.rgb.data(), Frame::width, Frame::height, Frame::width},
                   {expected.data(), width, height, width}, target);
        SharpScaler scaler;
        retained.scaleTo({got.data(), width, height, width}, target, scaler);
        EXPECT_EQ(got, expected);
    }
}

TEST(RetainedFrame, TellsWhereTheNewFrameDiffers) {
    RetainedFrame retained;
    Frame frame = pattern(16);
    EXPECT_EQ(retained.store(frame), (PixelRect{0, 0, Frame::width, Frame::height}));
    EXPECT_EQ(retained.store(frame), PixelRect{}) << "nothing changed";

    frame.rgb[static_cast<std::size_t>(40) * Frame::width + 300] = 0xFFFFFF;
    frame.rgb[static_cast<std::size_t>(45) * Frame::width + 310] = 0xFFFFFF;
    frame.rgb[static_cast<std::size_t>(42) * Frame::width + 290] = 0xFFFFFF;
    EXPECT_EQ(retained.store(frame), (PixelRect{290, 40, 21, 6}));

    // From many colours back to few: the change is found against the colours as they were.
    const Frame many = pattern(300);
    retained.store(many);
    Frame fewer = many;
    for (std::uint32_t& pixel : fewer.rgb) {
        pixel = std::min<std::uint32_t>(pixel, 0x640040U);  // fewer than 256 colours remain
    }
    const PixelRect changed = retained.store(fewer);
    EXPECT_EQ(retained.frame().rgb, fewer.rgb);
    EXPECT_GT(changed.width, 0);
    EXPECT_EQ(retained.store(fewer), PixelRect{});
}

// A frame that says where it changed is looked at only there, and kept as a whole frame would be:
// with new colours, and with more colours than the palette holds.
TEST(RetainedFrame, StoresAChangedAreaAsAWholeFrameWouldBeStored) {
    RetainedFrame retained;
    Frame frame = pattern(16);
    retained.store(frame);
    constexpr PixelRect area{100, 50, 40, 30};
    frame.changed = area;
    const auto paint = [&](int x, int y, std::uint32_t colour) {
        frame.rgb[static_cast<std::size_t>(y) * Frame::width + x] = colour;
    };
    paint(105, 60, 0xFFFFFF);  // a colour the frame did not have
    paint(120, 70, frame.rgb[0]);
    const PixelRect changed = retained.store(frame);
    EXPECT_EQ(retained.frame().rgb, frame.rgb);
    EXPECT_GE(changed.x, area.x);
    EXPECT_LE(changed.x + changed.width, area.x + area.width);
    EXPECT_EQ(changed.y, 60);
    EXPECT_EQ(changed.height, 11);

    int colour = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            paint(x, y, 0x010000U * static_cast<std::uint32_t>(++colour % 300));
        }
    }
    EXPECT_GT(retained.store(frame).width, 0);
    EXPECT_EQ(retained.frame().rgb, frame.rgb) << "more colours than the palette holds";
}

}  // namespace
}  // namespace kolumbra
