#include "host/sdl/retained_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/sdl/sharp_scaler.h"

namespace kolumbra {
namespace {

Frame pattern(int colours) {
    Frame frame;
    for (std::size_t i = 0; i < frame.rgb.size(); ++i) {
        const auto colour = static_cast<std::uint32_t>((i / 7 + i % 13) % colours);
        frame.rgb[i] = colour * 0x010305U;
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
        retained.scaleTo({got.data(), width, height, width}, target);
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace kolumbra
