#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/ega.h"
#include "platform/host.h"
#include "platform/shown_colours.h"

namespace kolumbra {

// Keeps a frame up to date with the display adapter: renders again only what changed since it
// last rendered (found by comparing the rows drawn on since then with what it rendered) and
// marks that part as the frame's changed area, so that a blinking menu pointer costs a few cells,
// not a whole picture. One renderer looks at one display adapter: it takes the rows drawn on.
class FrameRenderer {
  public:
    // `frame` is the one this renderer filled last time, or a new one; each EGA colour shown
    // as `shown` says.
    void render(Ega& ega, bool blinkOn, const ShownColours& shown, Frame& frame);

  private:
    PixelRect changedPixels(const Ega& ega, RowSpan written) const;
    PixelRect changedCells(const Ega& ega, bool blinkOn) const;

    bool rendered_ = false;
    ScreenMode mode_ = ScreenMode::text;
    std::array<std::uint8_t, 16> palette_{};
    ShownColours shown_;
    bool blinkOn_ = true;
    std::vector<std::uint8_t> page_;  // graphics: page 0 as last rendered
    TextCells cells_{};               // text: the cells as last rendered
};

}  // namespace kolumbra
