#include "platform/frame_renderer.h"

#include <algorithm>
#include <cstring>

namespace kolumbra {

void FrameRenderer::render(const Ega& ega, bool blinkOn, Frame& frame) {
    const bool comparable = rendered_ && ega.screenMode() == mode_ && ega.palette() == palette_;
    PixelRect changed = Frame::whole;
    if (comparable) {
        changed = mode_ == ScreenMode::text ? changedCells(ega, blinkOn) : changedPixels(ega);
    }
    ega.render(frame, blinkOn, changed);
    frame.changed = changed;
    rendered_ = true;
    mode_ = ega.screenMode();
    palette_ = ega.palette();
    blinkOn_ = blinkOn;
    if (changed.empty()) {
        return;
    }
    if (mode_ == ScreenMode::text) {
        cells_.resize(static_cast<std::size_t>(textRows * textColumns));
        for (int row = 1; row <= textRows; ++row) {
            for (int column = 1; column <= textColumns; ++column) {
                cells_[static_cast<std::size_t>((row - 1) * textColumns + column - 1)] =
                    ega.cell(row, column);
            }
        }
    } else {
        // Only the changed rows differ from what was kept.
        const Page& page = ega.page(0);
        page_.resize(page.size());
        const auto first = static_cast<std::ptrdiff_t>(changed.y) * pageWidth;
        const auto end = static_cast<std::ptrdiff_t>(changed.y + changed.height) * pageWidth;
        std::copy(page.begin() + first, page.begin() + end, page_.begin() + first);
    }
}

PixelRect FrameRenderer::changedPixels(const Ega& ega) const {
    const Page& page = ega.page(0);
    ChangedBox box;
    for (int y = 0; y < pageHeight; ++y) {
        const std::uint8_t* now = page.data() + static_cast<std::ptrdiff_t>(y) * pageWidth;
        const std::uint8_t* before = page_.data() + static_cast<std::ptrdiff_t>(y) * pageWidth;
        if (std::memcmp(now, before, pageWidth) == 0) {
            continue;
        }
        int left = 0;
        while (now[left] == before[left]) {
            ++left;
        }
        int right = pageWidth - 1;
        while (now[right] == before[right]) {
            --right;
        }
        box.add(y, y, left, right);
    }
    return box.area();
}

PixelRect FrameRenderer::changedCells(const Ega& ega, bool blinkOn) const {
    ChangedBox box;
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            const TextCell& now = ega.cell(row, column);
            const TextCell& before =
                cells_[static_cast<std::size_t>((row - 1) * textColumns + column - 1)];
            if (now != before || (now.blink && blinkOn != blinkOn_)) {
                box.add((row - 1) * cellHeight, row * cellHeight - 1, (column - 1) * cellWidth,
                        column * cellWidth - 1);
            }
        }
    }
    return box.area();
}

}  // namespace kolumbra
