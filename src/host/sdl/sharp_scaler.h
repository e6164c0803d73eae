#pragma once

#include <cstdint>
#include <vector>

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

// How each output pixel along one axis covers the source: source pixels first[o] to
// first[o] + count[o] - 1, with the weights from weights[weightStart[o]] on.
struct AxisCoverage {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> weightStart;
    std::vector<std::uint32_t> weights;
    std::vector<int> blends;  // the output pixels that cover more than one source pixel
};

// Scales as scaleSharp does, keeping how the sizes it scaled between last cover each other: the
// frames a window shows at one size, whole or in part, all share that.
class SharpScaler {
  public:
    void scale(const ConstImageView& source, const ImageView& destination, PixelRect target);
    void scale(const IndexedImageView& source, const ImageView& destination, PixelRect target);

  private:
    struct KeptAxis {
        int source_px = -1;
        int output_px = -1;
        AxisCoverage coverage;
    };
    const AxisCoverage& coverage(KeptAxis& kept, int source_px, int output_px);
    template <typename Source>
    void scaleAny(const Source& source, const ImageView& destination, PixelRect target);

    KeptAxis columns_;
    KeptAxis rows_;
};

}  // namespace kolumbra
