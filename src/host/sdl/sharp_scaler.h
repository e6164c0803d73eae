#pragma once

#include <cstdint>

#include "platform/pixel_rect.h"

namespace kolumbra {

// A block of 0x00RRGGBB pixels; pitch_px is the distance between the starts of two rows.
struct ConstImageView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch_px = 0;
};

// A block of palette indices and the colours they stand for.
struct IndexedImageView {
    const std::uint8_t* indices = nullptr;
    const std::uint32_t* palette = nullptr;  // 256 colours
    int width = 0;
    int height = 0;
    int pitch_px = 0;
};

struct ImageView {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch_px = 0;
};

// The largest rectangle of the proportions aspectWidth : aspectHeight inside an area of the
// given size, centred in it.
PixelRect fitCentred(int areaWidth_px, int areaHeight_px, int aspectWidth, int aspectHeight);

// Scales `source` onto `target` inside `destination` by area coverage: every destination pixel
// takes the colours of the source pixels it covers, weighted by how much of it each covers. So a
// pixel lying wholly inside one source pixel keeps that colour exactly and only the pixels on
// a source pixel's edge blend: nearest-neighbour sharpness without uneven pixel sizes. The
// rest of `destination` is painted black. `target` is clipped to `destination`.
void scaleSharp(const ConstImageView& source, const ImageView& destination, PixelRect target);
void scaleSharp(const IndexedImageView& source, const ImageView& destination, PixelRect target);

}  // namespace kolumbra
