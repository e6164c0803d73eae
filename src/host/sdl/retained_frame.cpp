/*
 * Keeps the picture in one of two forms: a non-empty fullColour_ holds the pixels themselves,
 * otherwise each entry of indices_ names a slot of palette_. store() updates the changed area in
 * the present form, and hands whole-frame changes, or a new colour that finds the palette full, to
 * storeWhole(). That method rebuilds the palette and is the one place where the form switches.
 * frame() and scaleTo() read back either form.
 */
#include "host/sdl/retained_frame.h"

#include <algorithm>

namespace kolumbra {

namespace {

constexpr std::size_t framePixels = static_cast<std::size_t>(Frame::width) * Frame::height;

}  // namespace

// Each index names slot 0, which holds colour 0 and already counts as used.
RetainedFrame::RetainedFrame() : indices_(framePixels, 0) {}

PixelRect RetainedFrame::store(const Frame& frame) {
    const PixelRect& area = frame.changed;
    if (area == Frame::whole) {
        return storeWhole(frame);
    }
    ChangedBox changed;
    for (int y = area.y; y < area.y + area.height; ++y) {
        // rowRight stays -1 in a row without changes, which then adds nothing; changes at x = 12
        // and x = 17 give the span 12 to 17.
        int rowLeft = Frame::width;
        int rowRight = -1;
        for (int x = area.x; x < area.x + area.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * Frame::width + x;
            const std::uint32_t colour = frame.rgb[i];
            if (!fullColour_.empty()) {
                if (colour != fullColour_[i]) {
                    fullColour_[i] = colour;
                    rowLeft = std::min(rowLeft, x);
                    rowRight = x;
                }
                continue;
            }
            if (colour == palette_[indices_[i]]) {
                continue;
            }
            const auto used = palette_.begin() + static_cast<std::ptrdiff_t>(colours_);
            const auto found = std::find(palette_.begin(), used, colour);
            if (found == used) {
                if (colours_ == palette_.size()) {
                    // A palette of the colours in use now; part of the frame is stored already.
                    storeWhole(frame);
                    // storeWhole() compares with pixels this loop has partly overwritten, so its
                    // own rectangle could miss changes.
                    return {0, 0, Frame::width, Frame::height};
                }
                palette_[colours_++] = colour;
            }
            indices_[i] = static_cast<std::uint8_t>(found - palette_.begin());
            rowLeft = std::min(rowLeft, x);
            rowRight = x;
        }
        if (rowRight >= 0) {
            changed.add(y, y, rowLeft, rowRight);
        }
    }
    return changed.area();
}

PixelRect RetainedFrame::storeWhole(const Frame& frame) {
    constexpr PixelRect whole{0, 0, Frame::width, Frame::height};
    // The palette is refilled in place while the old indices are still being read, so comparing
    // needs the old colours.
    const std::array<std::uint32_t, 256> oldPalette = palette_;
    const bool wasFullColour = !fullColour_.empty();
    indices_.resize(framePixels);
    ChangedBox changed;
    // Slots from `colours` on still hold old entries. Testing colours == 0 below keeps a leftover
    // in slot 0 from passing as a match for the first pixel.
    std::size_t colours = 0;
    std::size_t last = 0;
    for (int y = 0; y < Frame::height; ++y) {
        int rowLeft = Frame::width;
        int rowRight = -1;
        for (int x = 0; x < Frame::width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * Frame::width + x;
            const std::uint32_t colour = frame.rgb[i];
            const std::uint32_t before = wasFullColour ? fullColour_[i] : oldPalette[indices_[i]];
            if (colour != before) {
                rowLeft = std::min(rowLeft, x);
                rowRight = x;
            }
            // Neighbouring pixels mostly share a colour, so the last one found is tried first.
            if (colours == 0 || palette_[last] != colour) {
                const auto used = palette_.begin() + static_cast<std::ptrdiff_t>(colours);
                const auto found = std::find(palette_.begin(), used, colour);
                if (found == used) {
                    if (colours == palette_.size()) {
                        // The 257th colour ends the palette form. The comparison stops here too,
                        // so the whole frame is reported as changed.
                        fullColour_ = frame.rgb;
                        indices_ = std::vector<std::uint8_t>();
                        return whole;
                    }
                    palette_[colours++] = colour;  // in the slot `found` points at
                }
                last = static_cast<std::size_t>(found - palette_.begin());
            }
            indices_[i] = static_cast<std::uint8_t>(last);
        }
        if (rowRight >= 0) {
            changed.add(y, y, rowLeft, rowRight);
        }
    }
    colours_ = colours;
    // A fresh vector, unlike clear(), gives the memory back; being empty, it also makes the
    // indices the valid form again.
    fullColour_ = std::vector<std::uint32_t>();
    return changed.area();
}

Frame RetainedFrame::frame() const {
    Frame frame;
    if (!fullColour_.empty()) {
        frame.rgb = fullColour_;
        return frame;
    }
    std::transform(indices_.begin(), indices_.end(), frame.rgb.begin(),
                   [this](std::uint8_t index) { return palette_[index]; });
    return frame;
}

// Hands the scaler pointers into the stored form, so a redraw builds no Frame first.
void RetainedFrame::scaleTo(const ImageView& destination, PixelRect target,
                            SharpScaler& scaler) const {
    if (!fullColour_.empty()) {
        scaler.scale(ConstImageView{fullColour_.data(), Frame::width, Frame::height, Frame::width},
                     destination, target);
    } else {
        scaler.scale(IndexedImageView{indices_.data(), palette_.data(), Frame::width, Frame::height,
                                      Frame::width},
                     destination, target);
    }
}

}  // namespace kolumbra
