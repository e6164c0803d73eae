// Rendering only what changed: the changed area found, and a frame always equal to a whole
// rendering of the display adapter.
#include "platform/frame_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace kolumbra {

// GoogleTest finds this by argument-dependent lookup, so it stands outside the unnamed namespace
// below; a failed comparison then prints as "3x2 at 10,20".
void PrintTo(const PixelRect& area, std::ostream* out) {
    *out << area.width << "x" << area.height << " at " << area.x << "," << area.y;
}

namespace {

// The steps share one adapter, renderer and frame, so each expected area is the difference from
// the step before; reordering or removing a step changes what later ones must report.
TEST(FrameRenderer, RendersAndMarksOnlyWhatChanged) {
    Ega ega;
    FrameRenderer renderer;
    Frame frame;
    // A copy, which a later step replaces through its by-reference capture to switch palettes in
    // mid-run.
    ShownColours shown = egaShownColours();
    constexpr PixelRect nothing{};
    // Rows and columns count from 1, as for moveCursor: row 3, column 5 starts at x = 4 *
    // cellWidth, y = 2 * cellHeight.
    const auto cellAt = [](int row, int column) {
        return PixelRect{(column - 1) * cellWidth, (row - 1) * cellHeight, cellWidth, cellHeight};
    };
    struct Step {
        const char* change;
        std::function<void()> apply;
        bool blinkOn;
        // Without a value the area goes unchecked, but the pixels are still compared.
        std::optional<PixelRect> changed;
    };
    // Drawing coordinates include both ends, so a box from 10,20 to 12,21 is 3 by 2 pixels.
    const Step steps[] = {
        {"the first frame", [&] { ega.setScreenMode(ScreenMode::graphics); }, true, Frame::whole},
        {"no change", [] {}, true, nothing},
        {"a small box", [&] { ega.fillBox(10, 20, 12, 21, 4); }, true, PixelRect{10, 20, 3, 2}},
        {"two far points",
         [&] {
             // One rectangle must span both points: x from 3 to 600 is 598 wide, y from 5 to 300
             // is 296 high.
             ega.drawLine(600, 5, 600, 5, 14);
             ega.drawLine(3, 300, 3, 300, 14);
         },
         true, PixelRect{3, 5, 598, 296}},
        {"the same colour drawn again", [&] { ega.fillBox(10, 20, 12, 21, 4); }, true, nothing},
        {"a line across rows", [&] { ega.drawLine(100, 10, 50, 40, 3); }, true,
         PixelRect{50, 10, 51, 31}},
        {"a box's outline", [&] { ega.drawBox(210, 105, 200, 100, 5); }, true,
         PixelRect{200, 100, 11, 6}},
        {"a block",
         [&] {
             ega.putBlock(5, 340, Image{4, 3, std::vector<std::uint8_t>(12, 9)});
         },
         true, PixelRect{5, 340, 4, 3}},
        // Where these change the picture is their own business; the frame must show it.
        {"a circle", [&] { ega.drawCircle(320, 175, 30, 2); }, true, std::nullopt},
        {"a fill inside it", [&] { ega.floodFill(320, 175, 6, 2); }, true, std::nullopt},
        {"a character",
         [&] {
             ega.moveCursor(2, 3);
             ega.printText("K");
         },
         true, std::nullopt},
        {"a line scrolled up",
         [&] {
             ega.moveCursor(25, 1);
             ega.printLine("x");
         },
         true, std::nullopt},
        {"an empty page copied onto it", [&] { ega.copyPage(1, 0); }, true, std::nullopt},
        {"drawn on again and cleared",
         [&] {
             // The page was already empty, so drawing and clearing between two renderings cancel
             // out and nothing may be reported.
             ega.fillBox(0, 0, 639, 349, 7);
             ega.clearScreen();
         },
         true, nothing},
        {"a palette entry", [&] { ega.setPaletteEntry(4, 63); }, true, Frame::whole},
        {"another host palette", [&] { shown = hostPaletteNamed("colour-blind")->colours; }, true,
         Frame::whole},
        {"a box in it", [&] { ega.fillBox(30, 40, 31, 40, 2); }, true, PixelRect{30, 40, 2, 1}},
        {"the text mode", [&] { ega.setScreenMode(ScreenMode::text); }, true, Frame::whole},
        {"a character",
         [&] {
             ega.moveCursor(3, 5);
             ega.printText("A");
         },
         true, cellAt(3, 5)},
        {"a blinking character",
         [&] {
             // Colour 20 is 4 + 16, the 16 making the text blink; the next step changes only the
             // phase and must report this cell alone.
             ega.setColour(20, 1);
             ega.moveCursor(24, 80);
             ega.printText("B");
         },
         true, cellAt(24, 80)},
        {"the blink's off phase", [] {}, false, cellAt(24, 80)},
        {"the off phase still", [] {}, false, nothing},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        renderer.render(ega, step.blinkOn, shown, frame);
        if (step.changed) {
            EXPECT_EQ(frame.changed, *step.changed);
        }
        // A fresh frame rendered whole is the reference. The reused one keeps old pixels outside
        // the changed area, so a change the renderer missed shows up as a difference here.
        Frame whole;
        ega.render(whole, step.blinkOn, Frame::whole, shown);
        EXPECT_EQ(frame.rgb, whole.rgb);
    }
}

}  // namespace
}  // namespace kolumbra
