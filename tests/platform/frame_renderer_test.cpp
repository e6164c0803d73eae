// Rendering only what changed: the changed area found, and a frame always equal to a whole
// rendering of the adapter.
#include "platform/frame_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace kolumbra {

// Lets GoogleTest show a mismatched rectangle as size and position instead of raw bytes. It stays
// outside the unnamed namespace because argument-dependent lookup would not find it there.
void PrintTo(const PixelRect& area, std::ostream* out) {
    *out << area.width << "x" << area.height << " at " << area.x << "," << area.y;
}

namespace {

TEST(FrameRenderer, RendersAndMarksOnlyWhatChanged) {
    // These three live through all the steps, so each expected area is relative to the step
    // before; reordering or removing a step can alter what later ones should report.
    Ega ega;
    FrameRenderer renderer;
    Frame frame;
    constexpr PixelRect nothing{};
    // Rows and columns count from 1, so cellAt(1, 1) starts at pixel 0,0.
    const auto cellAt = [](int row, int column) {
        return PixelRect{(column - 1) * cellWidth, (row - 1) * cellHeight, cellWidth, cellHeight};
    };
    struct Step {
        const char* change;
        std::function<void()> apply;
        bool blinkOn;
        PixelRect changed;
    };
    const Step steps[] = {
        {"the first frame", [&] { ega.setScreenMode(ScreenMode::graphics); }, true, Frame::whole},
        {"no change", [] {}, true, nothing},
        {"a small box", [&] { ega.fillBox(10, 20, 12, 21, 4); }, true, {10, 20, 3, 2}},
        {"two far points",
         [&] {
             // One rectangle has to span both points: x from 3 to 600 inclusive is 598 wide, y
             // from 5 to 300 is 296 high.
             ega.drawLine(600, 5, 600, 5, 14);
             ega.drawLine(3, 300, 3, 300, 14);
         },
         true,
         {3, 5, 598, 296}},
        {"the same colour drawn again", [&] { ega.fillBox(10, 20, 12, 21, 4); }, true, nothing},
        {"a palette entry", [&] { ega.setPaletteEntry(4, 63); }, true, Frame::whole},
        {"the text mode", [&] { ega.setScreenMode(ScreenMode::text); }, true, Frame::whole},
        {"a character",
         [&] {
             ega.moveCursor(3, 5);
             ega.printText("A");
         },
         true, cellAt(3, 5)},
        {"a blinking character",
         [&] {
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
        renderer.render(ega, step.blinkOn, frame);
        EXPECT_EQ(frame.changed, step.changed);
        // A fresh frame drawn in full exposes stale pixels that the changed area alone would not
        // reveal.
        Frame whole;
        ega.render(whole, step.blinkOn);
        EXPECT_EQ(frame.rgb, whole.rgb);
    }
}

}  // namespace
}  // namespace kolumbra
