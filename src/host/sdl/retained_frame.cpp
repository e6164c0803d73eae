#include "host/sdl/retained_frame.h"

#include <algorithm>

namespace kolumbra {

namespace {

constexpr std::size_t framePixels = static_cast<std::size_t>(Frame::width) * Frame::height;

}  // namespace

RetainedFrame::RetainedFrame() : indices_(framePixels, 0) {}

void RetainedFrame::store(const Frame& frame) {
    indices_.resize(framePixels);
    std::size_t colours = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < framePixels; ++i) {
        const std::uint32_t colour = frame.rgb[i];
        // Neighbouring pixels mostly share a colour, so the last one found is tried first.
        if (colours == 0 || palette_[last] != colour) {
            const auto used = palette_.begin() + static_cast<std::ptrdiff_t>(colours);
            const auto found = std::find(palette_.begin(), used, colour);
            if (found == used) {
                if (colours == palette_.size()) {
                    fullColour_ = frame.rgb;
                    indices_ = std::vector<std::uint8_t>();
                    return;
                }
                palette_[colours++] = colour;  // in the slot `found` points at
            }
            last = static_cast<std::size_t>(found - palette_.begin());
        }
        indices_[i] = static_cast<std::uint8_t>(last);
    }
    fullColour_ = std::vector<std::uint32_t>();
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

void RetainedFrame::scaleTo(const ImageView& destination, PixelRect target) const {
    if (!fullColour_.empty()) {
        scaleSharp(ConstImageView{fullColour_.data(), Frame::width, Frame::height, Frame::width},
                   destination, target);
    } else {
        scaleSharp(IndexedImageView{indices_.data(), palette_.data(), Frame::width, Frame::height,
                                    Frame::width},
                   destination, target);
    }
}

}  // namespace kolumbra
