/*
 * Draws small synthetic pictures through the scaler and compares the output pixel by pixel with
 * what area coverage predicts. A picture is built as an Image, handed over as a read view, and
 * drawn into a second Image within a target rectangle, which is either given outright or computed
 * by fitCentred. The expectations are worked out independently: pixels that lie within one source
 * pixel must match exactly, those that straddle several must be blends, and everything outside the
 * target must be black. Further tests cover the mean colour, clipping and row padding, and a
 * scaler object that is reused across frames.
 */
#include "host/sdl/sharp_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <tuple>
#include <vector>

namespace kolumbra {
namespace {

// With these dimensions a 4:3 target scales the axes differently: 1280x960 is exactly 2 across but
// 960 / 350, about 2.74, down. One axis can therefore be whole while the other has to blend.
constexpr int sourceWidth = 640;
constexpr int sourceHeight = 350;
// The two colours differ in all three channels, and blue falls from A to B while red and green
// rise, so isBlendOf gets a constraint from each channel.
constexpr std::uint32_t colourA = 0x0000AA;  // blue
constexpr std::uint32_t colourB = 0xFFFF55;  // yellow

// Owns a tightly packed picture. The views only point into `pixels`, so the Image has to outlive
// them and the vector must not be resized meanwhile.
struct Image {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    // The default fill is neither black nor one of the checker colours, so an output pixel the
    // scaler never wrote fails the checks for bars, interiors and blends alike.
    Image(int w, int h, std::uint32_t fill = 0x123456)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The last value is the distance between rows in pixels, equal to the width here because there
    // is no padding.
    ConstImageView readView() const { return {pixels.data(), width, height, width}; }
    ImageView writeView() { return {pixels.data(), width, height, width}; }
};

// Direct neighbours always differ, so mixing across any pixel edge shows, and still yields nothing
// but a blend of the two colours.
Image checker() {
    Image image(sourceWidth, sourceHeight);
    for (int y = 0; y < sourceHeight; ++y) {
        for (int x = 0; x < sourceWidth; ++x) {
            image.at(x, y) = (x + y) % 2 == 0 ? colourA : colourB;
        }
    }
    return image;
}

int channel(std::uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> static_cast<unsigned>(shift)) & 0xFFU);
}

// Whether a pixel of the output lies wholly inside one source pixel along an axis; then
// `source` is that pixel.
bool inside(int output, int sourceSize, int outputSize, int& source) {
    // From 640 to 1440, output 1 covers 0.44 to 0.89 and is inside source 0, while output 2 covers
    // 0.89 to 1.33 and straddles two. The product is exact and is divided once, so a boundary that
    // falls on a whole number comes out exact and needs no tolerance.
    const double begin = static_cast<double>(output) * sourceSize / outputSize;
    const double end = static_cast<double>(output + 1) * sourceSize / outputSize;
    source = static_cast<int>(std::floor(begin));
    return std::ceil(end) - source == 1;
}

// The fraction t of the way from colour a to colour b, if `rgb` is such a blend (to rounding).
bool isBlendOf(std::uint32_t rgb, std::uint32_t a, std::uint32_t b) {
    // Each channel narrows the range of t that explains its value within one level. The colour is
    // a blend only if some t between 0 and 1 suits all the channels at once.
    double low = 0;
    double high = 1;
    for (const int shift : {16, 8, 0}) {
        const int from = channel(a, shift);
        const int to = channel(b, shift);
        const int value = channel(rgb, shift);
        // An unchanging channel says nothing about t, and would divide by zero below.
        if (from == to) {
            if (std::abs(value - from) > 1) {
                return false;
            }
            continue;
        }
        double t1 = (value - 1.0 - from) / (to - from);
        double t2 = (value + 1.0 - from) / (to - from);
        // A falling channel gives its bounds in reverse. Blue going from 170 to 85 with value 127
        // gives 0.518 and then 0.494.
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        low = std::max(low, t1);
        high = std::min(high, t2);
    }
    return low <= high;
}

TEST(FitCentred, KeepsFourToThreeAndCentresTheBars) {
    struct Case {
        int width, height;
        PixelRect expected;
    };
    // The table pins the rounding. 641x351 leaves 173 columns over, so the left bar gets 86; a
    // width of 3 allows a height of 2.25, which becomes 2; an empty or negative window gives an
    // empty rectangle.
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},
        {1920, 1080, {240, 0, 1440, 1080}},
        {1000, 1000, {0, 125, 1000, 750}},
        {641, 351, {86, 0, 468, 351}},
        {1281, 961, {0, 0, 1281, 961}},
        {3, 1000, {0, 499, 3, 2}},
        {0, 480, {}},
        {640, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(fitCentred(c.width, c.height, 4, 3), c.expected);
    }
}

struct Size {
    int width;
    int height;
    bool fourToThree = true;  // else the frame fills the whole destination
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Size.
void PrintTo(const Size& size, std::ostream* out) {
    *out << size.width << "x" << size.height << (size.fourToThree ? " at 4:3" : " filled");
}

class ScaleChecker : public testing::TestWithParam<Size> {};

TEST_P(ScaleChecker, InteriorPixelsExactEdgesBlendNeighboursBarsBlack) {
    const auto [width, height, fourToThree] = GetParam();
    const Image source = checker();
    Image out(width, height);
    const PixelRect target =
        fourToThree ? fitCentred(width, height, 4, 3) : PixelRect{0, 0, width, height};
    scaleSharp(source.readView(), out.writeView(), target);

    int blended = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t got = out.at(x, y);
            const bool inTarget = x >= target.x && x < target.x + target.width && y >= target.y &&
                                  y < target.y + target.height;
            if (!inTarget) {
                ASSERT_EQ(got, 0U) << "bar at " << x << "," << y;
                continue;
            }
            int sx = 0;
            int sy = 0;
            // Coverage is counted from the target's corner, not the window's, so the offset of the
            // bars is taken off first.
            const bool insideX = inside(x - target.x, sourceWidth, target.width, sx);
            const bool insideY = inside(y - target.y, sourceHeight, target.height, sy);
            if (insideX && insideY) {
                ASSERT_EQ(got, source.at(sx, sy)) << "interior at " << x << "," << y;
            } else {
                ASSERT_TRUE(isBlendOf(got, colourA, colourB))
                    << std::hex << got << " at " << std::dec << x << "," << y;
                blended += got != colourA && got != colourB;
            }
        }
    }
    // A non-whole scale must blend somewhere; a whole one blends nowhere.
    const bool whole = target.width % sourceWidth == 0 && target.height % sourceHeight == 0;
    EXPECT_EQ(blended == 0, whole);
}

// 643x357 fits a 476x357 picture, which shrinks across while growing slightly down. The two filled
// sizes are the whole scales, 2 by 2 and 3 by 4, where no pixel may blend.
INSTANTIATE_TEST_SUITE_P(Sizes, ScaleChecker,
                         testing::Values(Size{1280, 960}, Size{1281, 961}, Size{1920, 1080},
                                         Size{1000, 1001}, Size{643, 357}, Size{1280, 700, false},
                                         Size{1920, 1400, false}),
                         [](const auto& test) {
                             // Test names must be unique, and this one omits the 4:3 flag, so two
                             // sizes that differ only in that flag would clash.
                             return std::to_string(test.param.width) + "x" +
                                    std::to_string(test.param.height);
                         });

TEST(ScaleSharp, KeepsTheMeanColourAndThePlaceOfAPixel) {
    // Area coverage keeps every source pixel's share of the picture, up- and downscaling.
    std::mt19937 random(7);
    Image source(sourceWidth, sourceHeight);
    for (std::uint32_t& pixel : source.pixels) {
        pixel = random() & 0xFFFFFFU;
    }
    for (const auto& [width, height] :
         {std::pair{1280, 960}, std::pair{997, 751}, std::pair{320, 240}, std::pair{211, 159}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        Image out(width, height);
        // The target fills the output, so no black bars enter the mean.
        const PixelRect target{0, 0, width, height};
        scaleSharp(source.readView(), out.writeView(), target);
        for (const int shift : {16, 8, 0}) {
            double sourceSum = 0;
            double outSum = 0;
            for (const std::uint32_t pixel : source.pixels) {
                sourceSum += channel(pixel, shift);
            }
            for (const std::uint32_t pixel : out.pixels) {
                outSum += channel(pixel, shift);
            }
            // Rounding a channel to the nearest level moves it by at most half a level, and so the
            // mean by no more than that.
            EXPECT_NEAR(outSum / out.pixels.size(), sourceSum / source.pixels.size(), 0.5);
        }
    }

    // One white pixel on black lands where it belongs and nowhere else.
    Image dot(sourceWidth, sourceHeight, 0);
    dot.at(100, 200) = 0xFFFFFF;
    Image out(1440, 1080);
    scaleSharp(dot.readView(), out.writeView(), {0, 0, 1440, 1080});
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // The scales are 2.25 and about 3.086, so source pixel (100, 200) covers 225 to 227.25
            // across and 617.1 to 620.2 down. One pixel of margin is left for the blended edges.
            const bool near = x >= 225 - 1 && x < 227.25 + 1 && y >= 617.1 - 1 && y < 620.2 + 1;
            if (!near) {
                ASSERT_EQ(out.at(x, y), 0U) << x << "," << y;
            }
        }
    }
    // Rows 618 and 619 are the ones wholly covered, so they must be pure white.
    EXPECT_EQ(out.at(226, 618), 0xFFFFFFU);
    EXPECT_EQ(out.at(226, 619), 0xFFFFFFU);
}

TEST(ScaleSharp, ClipsATargetBeyondTheDestinationAndLeavesPitchPaddingAlone) {
    Image source(4, 2);
    for (int x = 0; x < 4; ++x) {
        // Every source pixel gets its own grey, so a shift by a column or a row shows up in the
        // values.
        source.at(x, 0) = 0x010101U * static_cast<std::uint32_t>(x + 1);
        source.at(x, 1) = 0x101010U * static_cast<std::uint32_t>(x + 1);
    }
    // Rows of 6 pixels with 2 of padding; the target hangs two pixels off the left.
    constexpr std::uint32_t padding = 0xABCDEF;
    std::vector<std::uint32_t> pixels(8 * 3, padding);
    // The target is twice the source's width, so output column 0 is its third column and shows
    // source column 1, value 2. Row 0 lies above the target and turns black, but its padding
    // stays.
    scaleSharp(source.readView(), {pixels.data(), 6, 3, 8}, {-2, 1, 8, 2});
    const std::vector<std::uint32_t> expected = {
        0,        0,        0,        0,        0,        0,        padding, padding,
        0x020202, 0x020202, 0x030303, 0x030303, 0x040404, 0x040404, padding, padding,
        0x202020, 0x202020, 0x303030, 0x303030, 0x404040, 0x404040, padding, padding,
    };
    EXPECT_EQ(pixels, expected);
}

// A scaler that keeps its coverage across frames draws each size as a fresh scale does, also
// after the window's size has changed and changed back, and in part.
TEST(SharpScaler, KeptCoverageFollowsTheSizes) {
    std::mt19937 random(11);
    Image source(sourceWidth, sourceHeight);
    for (std::uint32_t& pixel : source.pixels) {
        pixel = random() & 0xFFFFFFU;
    }
    // Lives across the loop on purpose: a new scaler for each size would have no kept coverage to
    // go stale.
    SharpScaler scaler;
    // The third step changes only the target's height, the fourth moves and clips a target of the
    // first step's size, and the last returns to the first step exactly.
    for (const auto& [width, height, target] :
         {std::tuple{1280, 960, PixelRect{0, 0, 1280, 960}},
          std::tuple{997, 751, PixelRect{0, 0, 997, 751}},
          std::tuple{997, 751, PixelRect{0, 0, 997, 700}},
          std::tuple{600, 400, PixelRect{-300, -80, 1280, 960}},
          std::tuple{1280, 960, PixelRect{0, 0, 1280, 960}}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        Image expected(width, height);
        Image got(width, height);
        scaleSharp(source.readView(), expected.writeView(), target);
        scaler.scale(source.readView(), got.writeView(), target);
        EXPECT_EQ(got.pixels, expected.pixels);
    }
}

}  // namespace
}  // namespace kolumbra
