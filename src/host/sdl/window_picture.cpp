/*
 * Scales a frame into a new 640 x 480 buffer without needing a window, then makes its pixels
 * opaque.
 */
#include "host/sdl/window_picture.h"

#include <cstdint>

#include "host/sdl/sharp_scaler.h"

namespace kolumbra {

Picture windowPicture(const Frame& frame) {
    Picture picture{windowPictureWidth_px, windowPictureHeight_px,
                    std::vector<std::uint32_t>(static_cast<std::size_t>(windowPictureWidth_px) *
                                               windowPictureHeight_px)};
    scaleSharp(ConstImageView{frame.rgb.data(), Frame::width, Frame::height, Frame::width},
               ImageView{picture.argb.data(), picture.width, picture.height, picture.width},
               PixelRect{0, 0, picture.width, picture.height});
    // Set after scaling, which fills the buffer: 0x00FF8000 becomes 0xFFFF8000, and a zero alpha
    // would read as transparent.
    constexpr std::uint32_t opaque = 0xFF000000U;
    for (std::uint32_t& pixel : picture.argb) {
        pixel |= opaque;
    }
    return picture;
}

}  // namespace kolumbra
