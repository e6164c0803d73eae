/*
 * Exercises a software EGA screen: two pages of 640 by 350 attributes, a palette of sixteen
 * entries and an 80 by 25 text grid, rendered into an RGB frame. The tests draw through the public
 * calls and read the result back at one of two levels: attributes and cells through pixel, page
 * and cell, or final colours through render. The two must be kept apart, because a palette change
 * alters the second and not the first. Drawing calls report how many pixels they wrote, which is
 * compared with a count taken from the page. Tests that draw build their own Ega and share no
 * state.
 */
#include "platform/ega.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/font.h"

namespace kolumbra {
namespace {

// Usually a pixel position, but not in every test: the ellipse test stores centres in quarter
// pixels, and the clear-screen test uses x as a text column and y as a text row.
struct Point {
    int x;
    int y;
};

// Edges are inclusive, so the width is right - left + 1. The starting values are inverted, which
// lets the first matching pixel set all four edges: for a pixel at x 5, min(640, 5) and max(-1, 5)
// both give 5. If nothing matches, left stays greater than right.
struct Bounds {
    int left = pageWidth;
    int top = pageHeight;
    int right = -1;
    int bottom = -1;
};

// Counts attributes on page 0, not displayed colours, so palette changes do not affect the result.
std::size_t countPixels(const Ega& ega, int colour) {
    return static_cast<std::size_t>(std::count(ega.page(0).begin(), ega.page(0).end(), colour));
}

Bounds boundsOf(const Ega& ega, int colour) {
    Bounds bounds;
    for (int y = 0; y < pageHeight; ++y) {
        for (int x = 0; x < pageWidth; ++x) {
            if (ega.pixel(x, y) == colour) {
                bounds = {std::min(bounds.left, x), std::min(bounds.top, y),
                          std::max(bounds.right, x), std::max(bounds.bottom, y)};
            }
        }
    }
    return bounds;
}

// The frame is one array stored row by row. The position is not checked here, so x and y must lie
// inside the frame.
std::uint32_t rgbAt(const Frame& frame, int x, int y) {
    return frame.rgb[static_cast<std::size_t>(y * Frame::width + x)];
}

// The highest bit of a font row is its leftmost pixel: x 0 tests 0x80 and x 3 tests 0x10. x must
// be 0 to 7 and y a row of the glyph.
bool glyphBit(std::uint8_t character, int x, int y) {
    return (cp437Font[character][static_cast<std::size_t>(y)] & (0x80U >> x)) != 0;
}

// The 8 x 14 cell at (row, column) holds the glyph in the foreground and attribute 0 elsewhere.
void expectCellShows(const Ega& ega, int row, int column, std::uint8_t character, int foreground) {
    // Rows and columns count from 1 as on the text screen, so row 3, column 2 starts at pixel (8,
    // 28).
    const int left = (column - 1) * cellWidth;
    const int top = (row - 1) * cellHeight;
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            // A failed ASSERT leaves only this helper; the calling test goes on with its next
            // statement.
            ASSERT_EQ(ega.pixel(left + x, top + y), glyphBit(character, x, y) ? foreground : 0)
                << "character " << int{character} << " at pixel " << x << "," << y;
        }
    }
}

Ega graphicsEga() {
    Ega ega;
    ega.setScreenMode(ScreenMode::graphics);
    return ega;
}

Ega textEga() {
    Ega ega;
    ega.setScreenMode(ScreenMode::text);
    return ega;
}

// Bits 0 to 2 add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 to the same channels.
// Colour 20 is 16 + 4, which gives red 0xAA and green 0x55, so 0xAA5500. Colour 62 has every bit
// but bit 0, so red and green reach 0xFF and blue only 0x55.
TEST(EgaColour, ConvertsTheTwoIntensityBitsOfEachChannel) {
    const struct {
        int colour;
        std::uint32_t rgb;
    } cases[] = {
        {0, 0x000000},  {1, 0x0000AA},  {2, 0x00AA00},  {4, 0xAA0000},  {7, 0xAAAAAA},
        {8, 0x000055},  {16, 0x005500}, {32, 0x550000}, {20, 0xAA5500}, {56, 0x555555},
        {57, 0x5555FF}, {62, 0xFFFF55}, {63, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(egaColourToRgb(c.colour), c.rgb) << "EGA colour " << c.colour;
    }
    // A set drops duplicates, so a size of 64 proves that no two colour numbers share an RGB
    // value.
    std::set<std::uint32_t> distinct;
    for (int colour = 0; colour < egaColours; ++colour) {
        distinct.insert(egaColourToRgb(colour));
    }
    EXPECT_EQ(distinct.size(), 64U);
    EXPECT_THROW(egaColourToRgb(-1), Failure);
    EXPECT_THROW(egaColourToRgb(64), Failure);
}

// Each shape is drawn on a blank page in colour 13; it must write exactly `count` pixels, all of
// `touched` and none of `untouched`, and report what it wrote.
TEST(EgaGeometry, ShapesWriteExactlyTheirPixels) {
    const struct {
        const char* name;
        // Returns the number of pixels the shape reports as written, which is checked against the
        // expected count and against the page.
        std::function<std::size_t(Ega&)> draw;
        // Counts only pixels on the page. The line from x -5 to 5 leaves x 0 to 5, so 6. The
        // outline from (630, 340) to (650, 360) leaves 10 pixels of its top side and 9 more of its
        // left side; its right and bottom sides are cut off and not moved to the page edge.
        std::size_t count;
        std::vector<Point> touched;
        // Mostly direct neighbours of the shape, where an end point that is one pixel too far or
        // swapped axes would show.
        std::vector<Point> untouched;
    } cases[] = {
        {"line across the page, end clipped",
         [](Ega& e) { return e.drawLine(0, 10, 640, 10, 13); },
         640,
         {{0, 10}, {320, 10}, {639, 10}},
         {{0, 9}, {0, 11}, {639, 11}}},
        {"diagonal line",
         [](Ega& e) { return e.drawLine(5, 5, 9, 9, 13); },
         5,
         {{5, 5}, {7, 7}, {9, 9}},
         {{6, 5}, {5, 6}, {10, 10}}},
        {"diagonal line drawn backwards",
         [](Ega& e) { return e.drawLine(9, 9, 5, 5, 13); },
         5,
         {{5, 5}, {7, 7}, {9, 9}},
         {{4, 4}}},
        {"steep line, one pixel a row",
         [](Ega& e) { return e.drawLine(0, 0, 2, 10, 13); },
         11,
         {{0, 0}, {1, 5}, {2, 10}},
         {{2, 0}, {0, 10}}},
        {"single point line", [](Ega& e) { return e.drawLine(3, 4, 3, 4, 13); }, 1, {{3, 4}}, {}},
        {"line entering from the left",
         [](Ega& e) { return e.drawLine(-5, 20, 5, 20, 13); },
         6,
         {{0, 20}, {5, 20}},
         {{6, 20}, {639, 19}}},
        {"line wholly off the page",
         [](Ega& e) { return e.drawLine(-10, -5, 700, -5, 13); },
         0,
         {},
         {{0, 0}}},
        {"box outline, corners reversed",
         [](Ega& e) { return e.drawBox(19, 24, 10, 20, 13); },
         2 * 10 + 2 * 3,
         {{10, 20}, {19, 20}, {10, 24}, {19, 24}, {15, 20}, {10, 22}, {19, 22}},
         {{15, 22}, {11, 21}, {9, 20}, {20, 24}, {10, 25}}},
        {"box of one pixel",
         [](Ega& e) { return e.drawBox(30, 30, 30, 30, 13); },
         1,
         {{30, 30}},
         {}},
        {"box of one row",
         [](Ega& e) { return e.drawBox(30, 30, 34, 30, 13); },
         5,
         {{30, 30}, {34, 30}},
         {{30, 31}, {35, 30}}},
        {"box over the bottom right corner",
         [](Ega& e) { return e.drawBox(630, 340, 650, 360, 13); },
         10 + 9,
         {{630, 340}, {639, 340}, {630, 349}},
         {{639, 349}, {631, 341}}},
        {"filled box, corners reversed",
         [](Ega& e) { return e.fillBox(5, 5, 1, 2, 13); },
         5 * 4,
         {{1, 2}, {5, 5}, {3, 3}},
         {{0, 2}, {6, 5}, {1, 6}, {5, 1}}},
        {"filled box beyond the page",
         [](Ega& e) { return e.fillBox(-100, -100, 1000, 1000, 13); },
         static_cast<std::size_t>(pageWidth * pageHeight),
         {{0, 0}, {639, 349}},
         {}},
        {"circle of radius 0",
         [](Ega& e) { return e.drawCircle(50, 50, 0, 13); },
         1,
         {{50, 50}},
         {}},
        {"circle with a fractional centre and radius, radius 0.4 across",
         [](Ega& e) { return e.drawCircle(10.25, 10, 0.4, 13); },
         2,
         {{10, 10}, {11, 10}},
         {{9, 10}, {12, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ega ega = graphicsEga();
        EXPECT_EQ(c.draw(ega), c.count);
        // The page was blank, so this count equals the reported one only if a pixel drawn by two
        // sides, such as a box corner, is reported once.
        EXPECT_EQ(countPixels(ega, 13), c.count);
        for (const Point p : c.touched) {
            EXPECT_EQ(ega.pixel(p.x, p.y), 13) << p.x << "," << p.y;
        }
        for (const Point p : c.untouched) {
            EXPECT_EQ(ega.pixel(p.x, p.y), 0) << p.x << "," << p.y;
        }
    }
}

TEST(EgaGeometry, SteepAndFlatLinesAreUnbroken) {
    const struct {
        Point from;
        Point to;
    } lines[] = {{{0, 0}, {7, 300}}, {{600, 3}, {10, 40}}, {{100, 349}, {101, 0}}};
    for (const auto& line : lines) {
        Ega ega = graphicsEga();
        ega.drawLine(line.from.x, line.from.y, line.to.x, line.to.y, 5);
        // A line advances one pixel at a time along its longer axis, so it has one pixel for each
        // step plus the starting one. From (0, 0) to (7, 300) that makes 301 pixels, and from
        // (600, 3) to (10, 40) it makes 591.
        const int steps =
            std::max(std::abs(line.to.x - line.from.x), std::abs(line.to.y - line.from.y));
        EXPECT_EQ(countPixels(ega, 5), static_cast<std::size_t>(steps + 1));
        // The count alone would also fit a line in the wrong place; the bounds tie it to both end
        // points, whichever way it was drawn.
        const Bounds b = boundsOf(ega, 5);
        EXPECT_EQ(b.left, std::min(line.from.x, line.to.x));
        EXPECT_EQ(b.right, std::max(line.from.x, line.to.x));
        EXPECT_EQ(b.top, std::min(line.from.y, line.to.y));
        EXPECT_EQ(b.bottom, std::max(line.from.y, line.to.y));
    }
}

TEST(EgaCircle, RadiusTwentyIsFortyOneWideAndAboutThirtyHigh) {
    Ega ega = graphicsEga();
    const std::size_t written = ega.drawCircle(100, 100, 20, 9);
    // Equal counts on a blank page mean that pixels shared by mirrored parts of the outline are
    // reported once.
    EXPECT_EQ(written, countPixels(ega, 9));
    const Bounds b = boundsOf(ega, 9);
    EXPECT_EQ(b.left, 80);
    EXPECT_EQ(b.right, 120);
    // The vertical radius is 187/256 of the horizontal one: 20 * 187 / 256 is about 14.6. Rounded
    // to 14 or 15 rows on either side of the centre row, that gives 29 or 31 rows.
    EXPECT_GE(b.bottom - b.top + 1, 29);
    EXPECT_LE(b.bottom - b.top + 1, 31);
    EXPECT_EQ(b.top + b.bottom, 200) << "vertically centred";
    for (int y = b.top; y <= b.bottom; ++y) {
        for (int dx = 0; dx <= 20; ++dx) {
            EXPECT_EQ(ega.pixel(100 - dx, y), ega.pixel(100 + dx, y))
                << "mirror at " << dx << "," << y;
            // Row 200 - y mirrors row y about the centre row 100. Together with the check above,
            // this compares all four quadrants.
            EXPECT_EQ(ega.pixel(100 + dx, y), ega.pixel(100 + dx, 200 - y));
        }
    }
}

// Every outline pixel must touch the true ellipse, and a fill from the centre with the outline as
// border must stay inside it.
TEST(EgaCircle, OutlineIsClosedAndOnTheEllipse) {
    const double radii[] = {3, 5, 15, 20, 20.5, 37.3, 100, 170};
    // Point holds integers, so the centres are stored times four: {1281, 702} stands for (320.25,
    // 175.5). All four lie near the middle of the page, where even radius 170 fits without
    // clipping, so the outline can be tested for being closed.
    const Point centresTimesFour[] = {{1280, 700}, {1281, 702}, {1282, 701}, {1283, 703}};
    for (const double radius : radii) {
        for (const Point centre4 : centresTimesFour) {
            const double cx = centre4.x / 4.0;
            const double cy = centre4.y / 4.0;
            SCOPED_TRACE(::testing::Message() << "r " << radius << " at " << cx << "," << cy);
            Ega ega = graphicsEga();
            ega.drawCircle(cx, cy, radius, 9);
            const double rx = radius;
            const double ry = radius * 187.0 / 256.0;
            // F < 1 inside the ellipse; a pixel touches the outline if F spans 1 over its square.
            const auto ellipseValue = [&](double dx, double dy) {
                return (dx / rx) * (dx / rx) + (dy / ry) * (dy / ry);
            };
            for (int y = 0; y < pageHeight; ++y) {
                for (int x = 0; x < pageWidth; ++x) {
                    if (ega.pixel(x, y) != 9) {
                        continue;
                    }
                    const double dx = std::abs(x - cx);
                    const double dy = std::abs(y - cy);
                    // The pixel's square is measured at its corner nearest to the centre and at
                    // its farthest one. The nearest distance is cut off at 0 where the square
                    // straddles an axis. Half a pixel is widened to 0.51 to leave room for
                    // rounding. With radius 20 and a pixel 20 to the right of the centre, the
                    // values are about 0.95 and 1.05, so the ellipse passes through it.
                    const double nearest =
                        ellipseValue(std::max(0.0, dx - 0.51), std::max(0.0, dy - 0.51));
                    const double farthest = ellipseValue(dx + 0.51, dy + 0.51);
                    ASSERT_LE(nearest, 1.0) << "pixel " << x << "," << y << " outside";
                    ASSERT_GE(farthest, 1.0) << "pixel " << x << "," << y << " inside";
                }
            }
            // A gap in the outline would let this fill escape, and its bounds would then exceed
            // the radii below. The fill takes whole pixels, so a centre at 320.5 is rounded to
            // 321, which is still inside the smallest circle.
            ega.floodFill(static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy)), 4,
                          9);
            const Bounds filled = boundsOf(ega, 4);
            // Fails if nothing was filled, since empty bounds have left greater than right; the
            // four limits below could not show that on their own.
            EXPECT_GT(filled.right, filled.left);
            EXPECT_GE(filled.left, cx - radius);
            EXPECT_LE(filled.right, cx + radius);
            EXPECT_GE(filled.top, cy - ry);
            EXPECT_LE(filled.bottom, cy + ry);
        }
    }
}

TEST(EgaCircle, IsClippedAtThePageEdges) {
    Ega ega = graphicsEga();
    const std::size_t written = ega.drawCircle(5, 345, 20, 9);
    EXPECT_EQ(written, countPixels(ega, 9));
    EXPECT_EQ(ega.pixel(25, 345), 9);
    // In a buffer stored row by row, x -1 of one row is next to x 639 of the row above, so a
    // missing clip on the left would show up here.
    EXPECT_EQ(ega.pixel(639, 345), 0) << "no wrap into the far column";
    EXPECT_EQ(ega.drawCircle(320, 175, 1e6, 9), 0U) << "outline far beyond the page";
}

// A board hole: light-blue rim of radius 20 on the blue face, holding a dark-grey crescent, a
// light-grey disc, a stray line and pixels of the fill colour; a blank neighbour hole and a
// patch of the fill colour outside.
Ega holeScene() {
    // The order of these steps builds the layers. The blue face comes first, and the patch at x
    // 125 to 127 fills the space between the two rims, which end at 120 and begin at 128. A fill
    // that leaked out of the hole would run into it.
    Ega ega = graphicsEga();
    ega.fillBox(0, 0, 639, 349, 1);
    ega.fillBox(125, 80, 127, 120, 2);
    ega.drawCircle(148, 100, 20, 9);
    ega.drawCircle(100, 100, 20, 9);
    // The dark grey has to fill the hole before the disc is drawn. The disc is centred three
    // pixels further right and is smaller, so what remains visible of the grey is the crescent.
    ega.floodFill(100, 100, 8, 9);
    ega.drawCircle(103, 101, 15, 7);
    ega.floodFill(103, 101, 7, 7);
    // These sixteen pixels already have the colour that the tests fill with. A fill that took its
    // own colour for a sign of finished work would stop here.
    ega.fillBox(90, 98, 93, 101, 2);
    ega.drawLine(95, 92, 110, 108, 4);
    return ega;
}

TEST(EgaFloodFill, FillsAHoleUpToItsRimWhateverLiesInside) {
    const Ega scene = holeScene();
    const Bounds rim{80, 85, 120, 115};
    // Holds well inside the rim's ellipse. The limit of 0.85 instead of 1 keeps the check away
    // from pixels that the outline itself may occupy: along the row through the centre it reaches
    // about 18 pixels out, against a radius of 20.
    const auto insideRim = [](int x, int y) {
        const double dx = (x - 100) / 20.0;
        const double dy = (y - 100) / (20 * 187.0 / 256.0);
        return dx * dx + dy * dy <= 0.85;
    };
    // The starts lie on different layers. (91, 99) is in the patch that already has the fill
    // colour, and (118, 101) is at the disc's right edge, 103 + 15.
    const Point starts[] = {{100, 100}, {115, 100}, {103, 101}, {91, 99}, {118, 101}, {100, 92}};
    std::vector<std::uint8_t> firstResult;
    for (const Point start : starts) {
        SCOPED_TRACE(::testing::Message() << "from " << start.x << "," << start.y);
        Ega ega = holeScene();
        const std::size_t filled = ega.floodFill(start.x, start.y, 2, 9);
        std::size_t greenInRim = 0;
        for (int y = 0; y < pageHeight; ++y) {
            for (int x = 0; x < pageWidth; ++x) {
                const bool inBox =
                    x >= rim.left && x <= rim.right && y >= rim.top && y <= rim.bottom;
                // The rim and everything outside its box must be exactly as in the untouched
                // scene, including the neighbour hole and the outer patch of the fill colour.
                if (!inBox || scene.pixel(x, y) == 9) {
                    ASSERT_EQ(ega.pixel(x, y), scene.pixel(x, y)) << x << "," << y;
                } else if (insideRim(x, y)) {
                    ASSERT_EQ(ega.pixel(x, y), 2) << x << "," << y;
                }
                greenInRim += inBox && ega.pixel(x, y) == 2 ? 1 : 0;
            }
        }
        // The count from the page includes the sixteen pixels that were green beforehand, so the
        // fill has to report those as well.
        EXPECT_EQ(filled, greenInRim);
        const std::vector<std::uint8_t> result(ega.page(0).begin(), ega.page(0).end());
        // The first start provides the reference, and the other starts must give the same page
        // pixel for pixel.
        if (firstResult.empty()) {
            firstResult = result;
        } else {
            EXPECT_TRUE(result == firstResult) << "differs from the fill from the centre";
        }
    }
}

// Here freshly filled pixels look just like the border. The fill must still reach the whole disc
// and not be stopped by its own work.
TEST(EgaFloodFill, FillWithTheBorderColourFillsTheDisc) {
    Ega ega = graphicsEga();
    ega.fillBox(0, 0, 639, 349, 8);
    ega.drawCircle(103, 101, 15, 7);
    const std::size_t outline = countPixels(ega, 7);
    const std::size_t filled = ega.floodFill(103, 101, 7, 7);
    for (const Point inside : {Point{103, 101}, Point{90, 101}, Point{103, 92}, Point{114, 107}}) {
        EXPECT_EQ(ega.pixel(inside.x, inside.y), 7) << inside.x << "," << inside.y;
    }
    // The outline was counted before the fill. The sum fits only if the fill reports interior
    // pixels alone and leaves the border pixels out.
    EXPECT_EQ(countPixels(ega, 7), outline + filled);
    const Bounds disc = boundsOf(ega, 7);
    EXPECT_EQ(disc.left, 88);
    EXPECT_EQ(disc.right, 118);
}

TEST(EgaFloodFill, StartOnTheBorderOrOffThePageFillsNothing) {
    // The first start is on the rim, at 100 - 20. The others are one step beyond an edge of the
    // page. Unlike pixel, floodFill accepts such positions and returns 0.
    const Point starts[] = {{80, 100}, {-1, 5}, {640, 0}, {0, 350}, {0, -1}};
    for (const Point start : starts) {
        Ega ega = graphicsEga();
        ega.drawCircle(100, 100, 20, 9);
        const std::size_t before = countPixels(ega, 0);
        EXPECT_EQ(ega.floodFill(start.x, start.y, 3, 9), 0U) << start.x << "," << start.y;
        // The fill colour 3 would replace attribute 0, so an unchanged number of zeros shows that
        // nothing was written.
        EXPECT_EQ(countPixels(ega, 0), before);
    }
}

// Vertical walls with gaps alternately at the bottom and the top: the fill has to wind through
// every gap, upwards and downwards, across the whole page.
TEST(EgaFloodFill, WindsThroughAWholePageMaze) {
    Ega ega = graphicsEga();
    std::size_t wall = 0;
    // Walls stand on the odd columns, 320 in all, and each leaves one pixel open: the bottom row
    // for even k, the top row for odd k. The sum of the reported lengths is 320 * 349 = 111680.
    for (int x = 1, k = 0; x < pageWidth; x += 2, ++k) {
        wall += k % 2 == 0 ? ega.drawLine(x, 0, x, pageHeight - 2, 9)
                           : ega.drawLine(x, 1, x, pageHeight - 1, 9);
    }
    const std::size_t filled = ega.floodFill(0, 0, 3, 9);
    // What is not wall must be filled: 224000 - 111680 = 112320 pixels, which are 320 open columns
    // of 350 pixels and one gap in each wall.
    EXPECT_EQ(filled, static_cast<std::size_t>(pageWidth * pageHeight) - wall);
    EXPECT_EQ(countPixels(ega, 3), filled);
    EXPECT_EQ(ega.pixel(638, 100), 3);

    // With no border colour on the page and the fill colour everywhere, the call changes nothing
    // visible. It must still end and report all 224000 pixels.
    ega.fillBox(0, 0, 639, 349, 5);
    EXPECT_EQ(ega.floodFill(320, 175, 5, 9), static_cast<std::size_t>(pageWidth * pageHeight))
        << "pixels already of the fill colour are filled through";
}

TEST(EgaText, GermanAndSymbolGlyphsReachThePage) {
    const std::uint8_t characters[] = {0x8E, 0x94, 0x81, 0xAF, 0xAE, 0x10, 0x11,
                                       219,  220,  223,  'A',  'o',  'u'};
    Ega ega = graphicsEga();
    ega.setColour(14);
    ega.moveCursor(3, 1);
    // One character is printed per call, so the check also relies on the cursor moving on by one
    // column between calls.
    for (const std::uint8_t character : characters) {
        ega.printText(std::string(1, static_cast<char>(character)));
    }
    for (std::size_t i = 0; i < std::size(characters); ++i) {
        const std::uint8_t character = characters[i];
        expectCellShows(ega, 3, static_cast<int>(i) + 1, character, 14);
        // A blank glyph would pass the cell check, because page and font would agree on an empty
        // cell.
        EXPECT_TRUE(std::any_of(cp437Font[character].begin(), cp437Font[character].end(),
                                [](std::uint8_t bits) { return bits != 0; }))
            << "glyph " << int{character} << " is blank";
    }
    // Pairs that could be confused if a glyph were replaced by a similar one: umlauts and their
    // base letters, left and right forms, and the full block with its two halves.
    const std::pair<std::uint8_t, std::uint8_t> different[] = {
        {0x8E, 'A'},  {0x94, 'o'}, {0x81, 'u'}, {0xAF, 0xAE},
        {0x10, 0x11}, {219, 220},  {219, 223},  {220, 223},
    };
    for (const auto& [a, b] : different) {
        EXPECT_NE(cp437Font[a], cp437Font[b]) << int{a} << " and " << int{b};
    }
    // The block characters the logo is built from.
    EXPECT_TRUE(std::all_of(cp437Font[219].begin(), cp437Font[219].end(),
                            [](std::uint8_t bits) { return bits == 0xFF; }));
    EXPECT_EQ(cp437Font[220].front(), 0x00);
    EXPECT_EQ(cp437Font[220].back(), 0xFF);
    EXPECT_EQ(cp437Font[223].front(), 0xFF);
    EXPECT_EQ(cp437Font[223].back(), 0x00);
}

TEST(EgaText, Cp437LiteralsPrintTheirGlyphs) {
    Ega ega = graphicsEga();
    ega.setColour(1);
    ega.moveCursor(8, 59);
    // The literal turns the umlaut into a single byte, so eight characters are printed. The result
    // counts whole cells with their background, 8 * 8 * 14 = 896 pixels; the line break adds
    // nothing.
    EXPECT_EQ(ega.printLine("ANFÄNGER"_cp437), 8U * cellWidth * cellHeight);
    const std::uint8_t expected[] = {'A', 'N', 'F', 0x8E, 'N', 'G', 'E', 'R'};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        expectCellShows(ega, 8, 59 + static_cast<int>(i), expected[i], 1);
    }
}

TEST(EgaText, GraphicsCellsHaveAttributeZeroBackgroundShownThroughEntryZero) {
    Ega ega = graphicsEga();
    ega.fillBox(0, 0, 639, 349, 4);
    ega.moveCursor(2, 3);
    ega.printText("Hi");
    // Row 2, column 3 starts at pixel (16, 14), and the two cells end at x 31. The three single
    // pixels checked below lie just outside that area.
    expectCellShows(ega, 2, 3, 'H', 15);
    expectCellShows(ega, 2, 4, 'i', 15);
    EXPECT_EQ(ega.pixel(15, 20), 4) << "cell before the text untouched";
    EXPECT_EQ(ega.pixel(32, 20), 4) << "cell after the text untouched";
    EXPECT_EQ(ega.pixel(20, 13), 4) << "row above untouched";

    // In graphics mode the background is not written into cells. It sets palette entry 0, so text
    // printed earlier and the box of attribute 0 drawn next both show the new grey.
    ega.setColour(15, 7);
    ega.fillBox(600, 300, 609, 309, 0);
    Frame frame;
    ega.render(frame, true);
    const Point background{16, 14};  // top-left pixel of the 'H' cell, blank in every font row 0
    ASSERT_EQ(ega.pixel(background.x, background.y), 0);
    EXPECT_EQ(rgbAt(frame, background.x, background.y), 0xAAAAAAU);
    EXPECT_EQ(rgbAt(frame, 605, 305), 0xAAAAAAU);
    // The red area has attribute 4, which the change of entry 0 does not touch.
    EXPECT_EQ(rgbAt(frame, 100, 100), 0xAA0000U);
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            if (glyphBit('H', x, y)) {
                EXPECT_EQ(rgbAt(frame, 16 + x, 14 + y), 0xFFFFFFU);
            }
        }
    }
}

TEST(EgaText, CursorAdvancesWrapsAndScrolls) {
    Ega ega = textEga();
    // Starts two columns before the right edge, so the third letter has to wrap to the start of
    // row 6. The returned count is in pixels in text mode too, 112 for each cell.
    ega.moveCursor(5, 79);
    EXPECT_EQ(ega.printText("abc"), 3U * 112U);
    EXPECT_EQ(ega.cell(5, 79).character, 'a');
    EXPECT_EQ(ega.cell(5, 80).character, 'b');
    EXPECT_EQ(ega.cell(6, 1).character, 'c');
    EXPECT_EQ(ega.cursorRow(), 6);
    EXPECT_EQ(ega.cursorColumn(), 2);
    ega.printLine("d");
    EXPECT_EQ(ega.cursorRow(), 7);
    EXPECT_EQ(ega.cursorColumn(), 1);

    ega.moveCursor(2, 1);
    ega.printText("A");
    // The line break after a text in the bottom row has nowhere to go, so the screen moves up by
    // one: the A goes from row 2 to row 1 and the a from row 5 to row 4. The cursor stays in row
    // 25.
    ega.moveCursor(25, 1);
    ega.printLine("Z");
    EXPECT_EQ(ega.cell(1, 1).character, 'A');
    EXPECT_EQ(ega.cell(24, 1).character, 'Z');
    EXPECT_EQ(ega.cell(25, 1).character, ' ');
    EXPECT_EQ(ega.cell(4, 79).character, 'a');
    EXPECT_EQ(ega.cursorRow(), 25);
    EXPECT_EQ(ega.cursorColumn(), 1);
}

TEST(EgaText, GraphicsModeScrollsTheVisiblePage) {
    Ega ega = graphicsEga();
    ega.moveCursor(2, 1);
    ega.printText("A");
    ega.fillBox(0, 349, 639, 349, 6);
    // Printing in the last cell of the page scrolls at once, without waiting for another
    // character. The x therefore ends up in row 24.
    ega.moveCursor(25, 80);
    ega.printText("x");
    expectCellShows(ega, 1, 1, 'A', 15);
    expectCellShows(ega, 24, 80, 'x', 15);
    // A text row is 14 pixels high, so the line from row 349 is now at 349 - 14 = 335, and rows
    // 336 to 349 form the new blank text row.
    EXPECT_EQ(ega.pixel(0, 335), 6) << "bottom pixel row moved up one text row";
    for (int y = 336; y < pageHeight; ++y) {
        for (int x = 0; x < pageWidth; ++x) {
            ASSERT_EQ(ega.pixel(x, y), 0) << x << "," << y;
        }
    }
    EXPECT_EQ(ega.cursorRow(), 25);
    EXPECT_EQ(ega.cursorColumn(), 1);
}

TEST(EgaTextMode, CellsTakeCharacterColoursAndBlink) {
    Ega ega = textEga();
    EXPECT_FALSE(ega.hasBlinkingText());
    ega.setColour(14, 1);
    ega.moveCursor(3, 4);
    ega.printText("ü"_cp437);
    // In text mode 16 is the blink bit, so 20 means colour 4 blinking. The background is left out
    // and stays at 1.
    ega.setColour(20);
    ega.printText("B");
    const TextCell& steady = ega.cell(3, 4);
    EXPECT_EQ(steady.character, 0x81);
    EXPECT_EQ(steady.foreground, 14);
    EXPECT_EQ(steady.background, 1);
    EXPECT_FALSE(steady.blink);
    const TextCell& blinking = ega.cell(3, 5);
    EXPECT_EQ(blinking.character, 'B');
    EXPECT_EQ(blinking.foreground, 4);
    EXPECT_EQ(blinking.background, 1);
    EXPECT_TRUE(blinking.blink);
    EXPECT_TRUE(ega.hasBlinkingText());

    const int steadyLeft = 3 * cellWidth;
    const int blinkingLeft = 4 * cellWidth;
    const int top = 2 * cellHeight;
    // The same cells are rendered in both blink phases. Steady text must look the same in both,
    // while a blinking cell shows only its background in the off phase.
    Frame on;
    Frame off;
    ega.render(on, true);
    ega.render(off, false);
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            const std::uint32_t yellowOrBlue = glyphBit(0x81, x, y) ? 0xFFFF55U : 0x0000AAU;
            EXPECT_EQ(rgbAt(on, steadyLeft + x, top + y), yellowOrBlue);
            EXPECT_EQ(rgbAt(off, steadyLeft + x, top + y), yellowOrBlue);
            EXPECT_EQ(rgbAt(on, blinkingLeft + x, top + y),
                      glyphBit('B', x, y) ? 0xAA0000U : 0x0000AAU);
            EXPECT_EQ(rgbAt(off, blinkingLeft + x, top + y), 0x0000AAU);
        }
    }
    EXPECT_EQ(rgbAt(on, 0, 0), 0x000000U) << "untouched cell on black";

    const struct {
        int foreground;
        int colour;
        bool blink;
    } limits[] = {{0, 0, false}, {15, 15, false}, {16, 0, true}, {31, 15, true}};
    for (const auto& limit : limits) {
        ega.setColour(limit.foreground);
        ega.moveCursor(10, 1);
        ega.printText("X");
        EXPECT_EQ(ega.cell(10, 1).foreground, limit.colour) << limit.foreground;
        EXPECT_EQ(ega.cell(10, 1).blink, limit.blink) << limit.foreground;
    }
}

TEST(EgaTextMode, ClearScreenUsesTheCurrentBackground) {
    Ega ega = textEga();
    ega.printText("xyz");
    ega.setColour(7, 2);
    ega.moveCursor(10, 10);
    ega.clearScreen();
    EXPECT_EQ(ega.cursorRow(), 1);
    EXPECT_EQ(ega.cursorColumn(), 1);
    // The opposite corners of the text screen, given as column and row, which is why y is passed
    // first below.
    for (const Point at : {Point{1, 1}, Point{80, 25}}) {
        EXPECT_EQ(ega.cell(at.y, at.x).character, ' ');
        EXPECT_EQ(ega.cell(at.y, at.x).background, 2);
    }
    Frame frame;
    ega.render(frame, true);
    EXPECT_EQ(rgbAt(frame, 0, 0), 0x00AA00U);
    EXPECT_EQ(rgbAt(frame, 639, 349), 0x00AA00U);
}

TEST(EgaMode, SetScreenModeResetsPagesPaletteCursorAndColours) {
    Ega ega;
    EXPECT_EQ(ega.screenMode(), ScreenMode::text);
    ega.printText("a");
    EXPECT_EQ(ega.cell(1, 1).foreground, 7) << "text mode starts in light grey";

    ega.setScreenMode(ScreenMode::graphics);
    // Everything the mode change should reset is first given a different value. Calling it with
    // the mode already in force shows that the reset does not depend on an actual change.
    ega.fillBox(0, 0, 639, 349, 12);
    ega.copyPage(0, 1);
    ega.setPaletteEntry(3, 60);
    ega.setColour(4, 9);
    ega.moveCursor(10, 10);
    ega.setScreenMode(ScreenMode::graphics);
    EXPECT_EQ(countPixels(ega, 0), static_cast<std::size_t>(pageWidth * pageHeight));
    EXPECT_TRUE(
        std::all_of(ega.page(1).begin(), ega.page(1).end(), [](std::uint8_t a) { return a == 0; }));
    EXPECT_EQ(ega.palette(), Ega::defaultPalette);
    EXPECT_EQ(ega.cursorRow(), 1);
    EXPECT_EQ(ega.cursorColumn(), 1);
    // Printing shows the colour in force: 15 and not the 4 set above. It also shows that text
    // starts at the top left again.
    ega.printText("W");
    expectCellShows(ega, 1, 1, 'W', 15);

    ega.setScreenMode(ScreenMode::text);
    ega.setColour(20, 3);
    ega.printText("v");
    ega.setScreenMode(ScreenMode::text);
    EXPECT_EQ(ega.screenMode(), ScreenMode::text);
    // The blinking v was wiped with the other cells. The colours set for it are gone as well, as
    // the w printed next shows.
    EXPECT_FALSE(ega.hasBlinkingText());
    ega.printText("w");
    EXPECT_EQ(ega.cell(1, 1).foreground, 7);
    EXPECT_EQ(ega.cell(1, 1).background, 0);
    EXPECT_FALSE(ega.cell(1, 1).blink);
    EXPECT_EQ(ega.cell(1, 2).character, ' ');
}

TEST(EgaPalette, ChangingAnEntryRecoloursWhatIsDrawn) {
    Ega ega = graphicsEga();
    ega.fillBox(0, 0, 9, 9, 5);
    ega.fillBox(10, 0, 19, 9, 6);
    ega.fillBox(20, 0, 29, 9, 8);
    Frame frame;
    ega.render(frame, true);
    // The default palette does not simply map an attribute to the colour of the same number:
    // attribute 6 shows 0xAA5500, which is EGA colour 20, and attribute 8 shows 0x555555, which is
    // colour 56.
    EXPECT_EQ(rgbAt(frame, 5, 5), 0xAA00AAU);
    EXPECT_EQ(rgbAt(frame, 15, 5), 0xAA5500U) << "attribute 6 is brown, not dark yellow";
    EXPECT_EQ(rgbAt(frame, 25, 5), 0x555555U);

    // Only the palette changes here and nothing is redrawn, so the new colour must come from
    // rendering alone.
    ega.setPaletteEntry(5, 62);
    ega.render(frame, true);
    EXPECT_EQ(rgbAt(frame, 5, 5), 0xFFFF55U);
    EXPECT_EQ(rgbAt(frame, 15, 5), 0xAA5500U);
    EXPECT_EQ(ega.pixel(5, 5), 5) << "the page keeps its attributes";

    ega.setColour(15, 7);
    EXPECT_EQ(ega.palette()[0], 7);
    ega.resetPalette();
    ega.render(frame, true);
    EXPECT_EQ(rgbAt(frame, 5, 5), 0xAA00AAU);
    EXPECT_EQ(rgbAt(frame, 100, 100), 0x000000U);
}

TEST(EgaBlocks, GrabAndPutCopyAttributesAndClip) {
    Ega ega = graphicsEga();
    for (int y = 5; y <= 7; ++y) {
        for (int x = 10; x <= 12; ++x) {
            // The formula gives the nine pixels nine different attributes, 9 to 15, then 0 and 1.
            // A shifted, mirrored or transposed copy would therefore be noticed.
            ega.fillBox(x, y, x, y, (x + 3 * y) % 16);
        }
    }
    // The corners are given in reverse, yet the image must start at the top left pixel (10, 5).
    const Image image = ega.grabBlock(12, 7, 10, 5);
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(image.attributes[static_cast<std::size_t>(y * 3 + x)],
                      ega.pixel(10 + x, 5 + y));
        }
    }

    // One of the nine attributes is 0. It is written and counted like the others and not treated
    // as transparent.
    EXPECT_EQ(ega.putBlock(100, 200, image), 9U);
    EXPECT_TRUE(ega.grabBlock(100, 200, 102, 202).attributes == image.attributes);

    EXPECT_EQ(ega.putBlock(638, 348, image), 4U);
    // Only the image's upper left four pixels fit on the page here. Its pixel (1, 1), at index 1 *
    // 3 + 1 = 4, falls on the last pixel of the page.
    EXPECT_EQ(ega.pixel(639, 349), image.attributes[4]);
    EXPECT_EQ(ega.pixel(0, 349), 0) << "no wrap into the next row";
    EXPECT_EQ(ega.pixel(1, 349), 0);

    EXPECT_EQ(ega.putBlock(-1, -1, image), 4U);
    // The first row and column of the image are cut off, so the page starts with index 4, and (1,
    // 1) shows the last pixel, at index 8.
    EXPECT_EQ(ega.pixel(0, 0), image.attributes[4]);
    EXPECT_EQ(ega.pixel(1, 1), image.attributes[8]);
    EXPECT_EQ(ega.putBlock(640, 0, image), 0U);
}

TEST(EgaBlocks, CopyPageKeepsASecondPicture) {
    Ega ega = graphicsEga();
    ega.fillBox(10, 10, 20, 20, 11);
    ega.copyPage(0, 1);
    // Clears page 0 only; the copy on page 1 keeps its 11 * 11 = 121 pixels.
    ega.clearScreen();
    EXPECT_EQ(countPixels(ega, 11), 0U);
    EXPECT_EQ(std::count(ega.page(1).begin(), ega.page(1).end(), 11), 121);
    // A mark outside the square. It has to be gone afterwards, because copying back replaces the
    // whole page and not just the drawn part.
    ega.fillBox(0, 0, 5, 5, 3);
    ega.copyPage(1, 0);
    EXPECT_EQ(countPixels(ega, 11), 121U);
    EXPECT_EQ(countPixels(ega, 3), 0U);
}

// Every bad call throws Failure and leaves the pages, palette, cursor, cells and colours as they
// were.
TEST(EgaFailure, BadArgumentsThrowAndChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Attributes end at 15, so the first image holds an invalid value. The second claims 2 by 2
    // pixels but has only three attributes.
    const Image badAttribute{1, 1, {16}};
    const Image badSize{2, 2, {1, 2, 3}};
    const struct {
        const char* name;
        ScreenMode mode;
        // The lambdas refer to the two images above by reference, so those must outlive this
        // table.
        std::function<void(Ega&)> call;
    } cases[] = {
        {"line colour 16", ScreenMode::graphics, [](Ega& e) { e.drawLine(0, 0, 9, 9, 16); }},
        {"line colour -1", ScreenMode::graphics, [](Ega& e) { e.drawLine(0, 0, 9, 9, -1); }},
        {"line beyond 16 bits", ScreenMode::graphics,
         [](Ega& e) { e.drawLine(0, 0, 40000, 9, 1); }},
        {"box colour 16", ScreenMode::graphics, [](Ega& e) { e.drawBox(0, 0, 9, 9, 16); }},
        {"filled box colour -1", ScreenMode::graphics, [](Ega& e) { e.fillBox(0, 0, 9, 9, -1); }},
        {"circle colour 16", ScreenMode::graphics, [](Ega& e) { e.drawCircle(50, 50, 5, 16); }},
        {"negative radius", ScreenMode::graphics, [](Ega& e) { e.drawCircle(50, 50, -1, 3); }},
        {"NaN centre", ScreenMode::graphics, [nan](Ega& e) { e.drawCircle(nan, 50, 5, 3); }},
        {"infinite centre", ScreenMode::graphics,
         [infinity](Ega& e) { e.drawCircle(50, -infinity, 5, 3); }},
        {"infinite radius", ScreenMode::graphics,
         [infinity](Ega& e) { e.drawCircle(50, 50, infinity, 3); }},
        {"fill colour 16", ScreenMode::graphics, [](Ega& e) { e.floodFill(5, 5, 16, 9); }},
        {"fill border -1", ScreenMode::graphics, [](Ega& e) { e.floodFill(5, 5, 3, -1); }},
        {"grab off the page", ScreenMode::graphics, [](Ega& e) { e.grabBlock(0, 0, 640, 10); }},
        {"grab above the page", ScreenMode::graphics, [](Ega& e) { e.grabBlock(0, -1, 5, 5); }},
        {"put attribute 16", ScreenMode::graphics,
         [&badAttribute](Ega& e) { e.putBlock(0, 0, badAttribute); }},
        {"put inconsistent image", ScreenMode::graphics,
         [&badSize](Ega& e) { e.putBlock(0, 0, badSize); }},
        {"copy to page 2", ScreenMode::graphics, [](Ega& e) { e.copyPage(0, 2); }},
        {"copy from page -1", ScreenMode::graphics, [](Ega& e) { e.copyPage(-1, 0); }},
        {"page 2", ScreenMode::graphics, [](Ega& e) { e.page(2); }},
        {"palette entry 16", ScreenMode::graphics, [](Ega& e) { e.setPaletteEntry(16, 0); }},
        {"palette colour 64", ScreenMode::graphics, [](Ega& e) { e.setPaletteEntry(0, 64); }},
        {"graphics foreground 16", ScreenMode::graphics, [](Ega& e) { e.setColour(16); }},
        {"graphics background 64", ScreenMode::graphics, [](Ega& e) { e.setColour(15, 64); }},
        {"graphics foreground 16 with background", ScreenMode::graphics,
         [](Ega& e) { e.setColour(16, 7); }},
        {"cursor row 0", ScreenMode::graphics, [](Ega& e) { e.moveCursor(0, 1); }},
        {"cursor row 26", ScreenMode::graphics, [](Ega& e) { e.moveCursor(26, 1); }},
        {"cursor column 0", ScreenMode::text, [](Ega& e) { e.moveCursor(1, 0); }},
        {"cursor column 81", ScreenMode::text, [](Ega& e) { e.moveCursor(1, 81); }},
        {"pixel off the page", ScreenMode::graphics, [](Ega& e) { e.pixel(640, 0); }},
        {"cell row 26", ScreenMode::text, [](Ega& e) { e.cell(26, 1); }},
        {"text foreground 32", ScreenMode::text, [](Ega& e) { e.setColour(32); }},
        {"text foreground -1", ScreenMode::text, [](Ega& e) { e.setColour(-1); }},
        {"text background 8", ScreenMode::text, [](Ega& e) { e.setColour(7, 8); }},
        {"text background -1", ScreenMode::text, [](Ega& e) { e.setColour(7, -1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ega ega;
        ega.setScreenMode(c.mode);
        // Colour and cursor get values other than their defaults, so a failed call that reset them
        // would be noticed just like one that changed them.
        ega.setColour(3);
        ega.moveCursor(4, 5);
        // The contents are copied into vectors, so the comparison after the call is with the
        // earlier state and not with the live page.
        const std::vector<std::uint8_t> page0(ega.page(0).begin(), ega.page(0).end());
        const std::vector<std::uint8_t> page1(ega.page(1).begin(), ega.page(1).end());
        const auto palette = ega.palette();
        const std::vector<std::uint8_t> characters = [&ega] {
            std::vector<std::uint8_t> all;
            for (int row = 1; row <= textRows; ++row) {
                for (int column = 1; column <= textColumns; ++column) {
                    all.push_back(ega.cell(row, column).character);
                }
            }
            return all;
        }();

        // The checks must happen before anything is written, since the comparisons below allow no
        // partly drawn shape, moved cursor or changed palette entry.
        EXPECT_THROW(c.call(ega), Failure);

        EXPECT_TRUE(std::equal(page0.begin(), page0.end(), ega.page(0).begin()));
        EXPECT_TRUE(std::equal(page1.begin(), page1.end(), ega.page(1).begin()));
        EXPECT_EQ(ega.palette(), palette);
        EXPECT_EQ(ega.cursorRow(), 4);
        EXPECT_EQ(ega.cursorColumn(), 5);
        // The counter `at` runs through the cells in the order in which the snapshot was taken,
        // row by row.
        for (int row = 1, at = 0; row <= textRows; ++row) {
            for (int column = 1; column <= textColumns; ++column, ++at) {
                ASSERT_EQ(ega.cell(row, column).character,
                          characters[static_cast<std::size_t>(at)]);
            }
        }
        ega.printText("\xDB");  // a full block shows the foreground in force
        if (c.mode == ScreenMode::graphics) {
            // The cursor stayed at row 4, column 5, so the block's top left pixel is (32, 42). It
            // has the colour 3 set before the failed call.
            EXPECT_EQ(ega.pixel(4 * cellWidth, 3 * cellHeight), 3);
        } else {
            EXPECT_EQ(ega.cell(4, 5).foreground, 3);
            EXPECT_EQ(ega.cell(4, 5).background, 0);
        }
    }
}

}  // namespace
}  // namespace kolumbra
