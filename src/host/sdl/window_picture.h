#pragma once

#include "host/files/png_writer.h"
#include "platform/host.h"

namespace kolumbra {

constexpr int windowPictureWidth_px = 640;
constexpr int windowPictureHeight_px = 480;

// The frame as the window shows it, at 4:3: scaled by the window's own sharp scaler to
// windowPictureWidth_px x windowPictureHeight_px, opaque. On it the board's holes are round, as
// they were on a CRT.
Picture windowPicture(const Frame& frame);

}  // namespace kolumbra
