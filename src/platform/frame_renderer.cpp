/*
 * Compares the adapter's picture with a kept copy of the last one, has the adapter redraw the area
 * that differs, then brings the copy up to date. Both comparisons rely on that copy, so they run
 * only when mode and palette match the last render; otherwise the whole frame is redrawn.
 */
#include "platform/frame_renderer.h"

#include <algorithm>
#include <span>

namespace kolumbra {

void FrameRenderer::render(const Ega& ega, bool blinkOn, Frame& frame) {
    const bool comparable = rendered_ && ega.screenMode() == mode_ && ega.palette() == palette_;
    PixelRect changed = Frame::whole;
    if (comparable) {
        changed = mode_ == ScreenMode::text ? changedCells(ega, blinkOn) : changedPixels(ega);
    }
    ega.render(frame, blinkOn, changed);
    frame.changed = changed;
    // The comparisons above needed the old values, so the state moves on only now, even when
    // nothing changed.
    rendered_ = true;
    mode_ = ega.screenMode();
    palette_ = ega.palette();
    blinkOn_ = blinkOn;
    if (changed.empty()) {
        return;
    }
    if (mode_ == ScreenMode::text) {
        cells_ = ega.cells();
    } else {
        // Only the changed rows differ from what was kept.
        const Page& page = ega.page(0);
        // On the first graphics render the copy may still be empty; the changed area is then the
        // whole frame, so every row gets filled.
        page_.resize(page.size());
        const auto first = static_cast<std::ptrdiff_t>(changed.y) * pageWidth;
        const auto end = static_cast<std::ptrdiff_t>(changed.y + changed.height) * pageWidth;
        std::copy(page.begin() + first, page.begin() + end, page_.begin() + first);
    }
}

PixelRect FrameRenderer::changedPixels(const Ega& ega) const {
    const std::span<const std::uint8_t> page(ega.page(0));
    const std::span<const std::uint8_t> kept(page_);
    ChangedBox box;
    for (int y = 0; y < pageHeight; ++y) {
        const auto offset = static_cast<std::size_t>(y) * pageWidth;
        const auto now = page.subspan(offset, pageWidth);
        const auto before = kept.subspan(offset, pageWidth);
        // Most rows are unchanged, and comparing whole rows is the fast way to find that.
        if (std::equal(now.begin(), now.end(), before.begin())) {
            continue;
        }
        const auto left = std::mismatch(now.begin(), now.end(), before.begin()).first - now.begin();
        const auto right =
            std::mismatch(now.rbegin(), now.rend(), before.rbegin()).first - now.rbegin();
        // Both edges are inclusive: if only pixels 100 and 200 differ, left is 100, right is 439
        // and the last column is 639 - 439 = 200.
        box.add(y, y, static_cast<int>(left), pageWidth - 1 - static_cast<int>(right));
    }
    return box.area();
}

PixelRect FrameRenderer::changedCells(const Ega& ega, bool blinkOn) const {
    const TextCells& cells = ega.cells();
    ChangedBox box;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const TextCell& now = cells[i];
        // A blinking cell looks different when the phase flips, though its contents are equal.
        if (now != cells_[i] || (now.blink && blinkOn != blinkOn_)) {
            const int row = static_cast<int>(i) / textColumns;
            const int column = static_cast<int>(i) % textColumns;
            // Cell 85 is row 1, column 5: y 14-27, x 40-47.
            box.add(row * cellHeight, (row + 1) * cellHeight - 1, column * cellWidth,
                    (column + 1) * cellWidth - 1);
        }
    }
    return box.area();
}

}  // namespace kolumbra
