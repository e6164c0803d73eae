#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/sdl/sharp_scaler.h"
#include "platform/host.h"

namespace kolumbra {

// The last frame shown, kept to draw it again when the window is exposed or resized. A picture
// of the display adapter has a handful of colours, so it is kept as indices into a palette, in
// a quarter of the memory; a frame of more than 256 colours is kept as it is.
class RetainedFrame {
  public:
    RetainedFrame();  // black

    // Keeps the frame, looking only inside its changed area; returns the rectangle of the pixels
    // that changed (empty when none).
    PixelRect store(const Frame& frame);
    Frame frame() const;
    void scaleTo(const ImageView& destination, PixelRect target, SharpScaler& scaler) const;

  private:
    // Builds the palette anew from the colours of the whole frame.
    PixelRect storeWhole(const Frame& frame);

    std::vector<std::uint8_t> indices_;
    std::array<std::uint32_t, 256> palette_{};
    std::size_t colours_ = 1;  // palette entries in use (black, before the first frame)
    std::vector<std::uint32_t> fullColour_;  // instead of the indices, for many colours
};

}  // namespace kolumbra
