/*
 * Redraws just the part of a frame that differs from the last rendering. Each render call picks an
 * area, has the adapter draw it, and then stores the mode, palette, colours, blink phase and page
 * or cells it drew. The next call compares against that stored state, so it must match what the
 * frame holds.
 */
#include "platform/frame_renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace kolumbra {

namespace {

using Word = std::uint64_t;

// Copied bytewise, so the position needs no word alignment; eight bytes must remain from it.
Word wordAt(std::span<const std::uint8_t> row, std::size_t at) {
    Word word = 0;
    std::memcpy(&word, row.data() + at, sizeof word);
    return word;
}

// Where two rows of a page that differ first and last differ, a word at a time: a page's rows
// are a whole number of words long.
static_assert(pageWidth % sizeof(Word) == 0);

// The rows must differ, as neither loop checks for the end. With a first difference at 13, the
// word loop stops at 8 and the byte loop at 13.
std::size_t firstDifference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    std::size_t at = 0;
    while (wordAt(a, at) == wordAt(b, at)) {
        at += sizeof(Word);
    }
    while (a[at] == b[at]) {
        ++at;
    }
    return at;
}

std::size_t lastDifference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    std::size_t end = a.size();
    while (wordAt(a, end - sizeof(Word)) == wordAt(b, end - sizeof(Word))) {
        end -= sizeof(Word);
    }
    while (a[end - 1] == b[end - 1]) {
        --end;
    }
    return end - 1;
}

}  // namespace

void FrameRenderer::render(Ega& ega, bool blinkOn, const ShownColours& shown, Frame& frame) {
    // A new palette, mode or set of shown colours can alter pixels whose attributes stayed the
    // same, so the whole frame is drawn.
    const bool comparable =
        rendered_ && ega.screenMode() == mode_ && ega.palette() == palette_ && shown == shown_;
    // Taken even before a whole redraw, which covers these rows too.
    const RowSpan written = ega.takeWrittenRows();
    PixelRect changed = Frame::whole;
    if (comparable) {
        changed =
            mode_ == ScreenMode::text ? changedCells(ega, blinkOn) : changedPixels(ega, written);
    }
    ega.render(frame, blinkOn, changed, shown);
    frame.changed = changed;
    rendered_ = true;
    mode_ = ega.screenMode();
    palette_ = ega.palette();
    shown_ = shown;
    blinkOn_ = blinkOn;
    if (changed.empty()) {
        return;
    }
    if (mode_ == ScreenMode::text) {
        cells_ = ega.cells();
    } else {
        // Only the changed rows differ from what was kept.
        const Page& page = ega.page(0);
        page_.resize(page.size());
        // Whole rows are copied even if the area is narrower: y 10 and height 3 give bytes 6400 to
        // 8319.
        const auto first = static_cast<std::ptrdiff_t>(changed.y) * pageWidth;
        const auto end = static_cast<std::ptrdiff_t>(changed.y + changed.height) * pageWidth;
        std::copy(page.begin() + first, page.begin() + end, page_.begin() + first);
    }
}

PixelRect FrameRenderer::changedPixels(const Ega& ega, RowSpan written) const {
    const std::span<const std::uint8_t> page(ega.page(0));
    const std::span<const std::uint8_t> kept(page_);
    ChangedBox box;
    for (int y = written.first; y < written.end; ++y) {
        const auto offset = static_cast<std::size_t>(y) * pageWidth;
        const auto now = page.subspan(offset, pageWidth);
        const auto before = kept.subspan(offset, pageWidth);
        // Most rows are unchanged, and comparing whole rows is the fast way to find that.
        if (std::equal(now.begin(), now.end(), before.begin())) {
            continue;
        }
        box.add(y, y, static_cast<int>(firstDifference(now, before)),
                static_cast<int>(lastDifference(now, before)));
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
            // Bounds are inclusive: cell 85 is row 1, column 5, so pixel rows 14 to 27 and columns
            // 40 to 47.
            box.add(row * cellHeight, (row + 1) * cellHeight - 1, column * cellWidth,
                    (column + 1) * cellWidth - 1);
        }
    }
    return box.area();
}

}  // namespace kolumbra
