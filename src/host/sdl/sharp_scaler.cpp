/*
 * Works out, for each axis, which source pixels an output pixel covers and with what weights, then
 * paints the destination row by row from those two tables. Each output row is first blended
 * vertically into one line of source width, and that line is then spread and blended horizontally.
 * SharpScaler keeps the tables between calls and recomputes an axis only when its sizes change.
 * Direct-colour and palette images take the same path and differ only in how a pixel's colour is
 * read.
 */
#include "host/sdl/sharp_scaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kolumbra {

namespace {

// Weights are fixed-point fractions of one output pixel; along each axis they sum to this.
constexpr std::uint32_t weightOne = 256;

// Both sizes must be positive, which scaleAny checks first. From 2 source pixels to 3 output
// pixels the result is first {0, 0, 1}, count {1, 2, 1}, weightStart {0, 1, 3}, weights {256, 128,
// 128, 256} and blends {1}: only the middle pixel straddles the edge.
AxisCoverage coverage(int source_px, int output_px) {
    // Output pixel o spans the source from o * S / D to (o + 1) * S / D. Measured in 1/D of a
    // source pixel that is [o * S, (o + 1) * S), and source pixel i is [i * D, (i + 1) * D):
    // integers throughout, so whole-multiple scales blend nothing.
    const std::int64_t s = source_px;
    const std::int64_t d = output_px;
    AxisCoverage axis;
    axis.first.reserve(static_cast<std::size_t>(output_px));
    axis.count.reserve(static_cast<std::size_t>(output_px));
    axis.weightStart.reserve(static_cast<std::size_t>(output_px));
    std::vector<std::uint32_t> weights;
    for (std::int64_t o = 0; o < d; ++o) {
        const std::int64_t begin = o * s;
        const std::int64_t end = begin + s;
        const std::int64_t firstSource = begin / d;
        // The span ends before `end`, hence the - 1. Without it the last output pixel, whose end
        // is s * d, would name source pixel s, one past the image.
        const std::int64_t lastSource = (end - 1) / d;
        // Cumulative rounding makes the weights of a pixel sum to exactly weightOne.
        weights.clear();
        std::int64_t previous = 0;
        for (std::int64_t i = firstSource; i <= lastSource; ++i) {
            const std::int64_t coveredSoFar = std::min(end, (i + 1) * d) - begin;
            // Rounds coveredSoFar * 256 / s to the nearest integer. Three source pixels under one
            // output pixel accumulate to 85, 171 and 256, so they weigh 85, 86 and 85; rounding
            // each third by itself would lose one and darken the pixel.
            const std::int64_t cumulative = (coveredSoFar * weightOne * 2 + s) / (2 * s);
            weights.push_back(static_cast<std::uint32_t>(cumulative - previous));
            previous = cumulative;
        }
        // A sliver too thin to carry weight is no blend: the pixel then takes one colour.
        std::size_t from = 0;
        std::size_t to = weights.size();
        // Both loops stop because the weights sum to 256, so one of them is not zero. From 1000 to
        // 1001 pixels, output pixel 1 covers 1/1000 of source pixel 0, which rounds to weight 0,
        // and so shows source pixel 1 alone.
        while (weights[from] == 0) {
            ++from;
        }
        while (weights[to - 1] == 0) {
            --to;
        }
        axis.first.push_back(static_cast<int>(firstSource) + static_cast<int>(from));
        axis.count.push_back(static_cast<int>(to - from));
        if (to - from > 1) {
            // Appended in rising order of o, which the binary searches in scaleRows depend on.
            axis.blends.push_back(static_cast<int>(o));
        }
        axis.weightStart.push_back(static_cast<int>(axis.weights.size()));
        axis.weights.insert(axis.weights.end(), weights.begin() + static_cast<std::ptrdiff_t>(from),
                            weights.begin() + static_cast<std::ptrdiff_t>(to));
    }
    return axis;
}

// Sums weighted colours, red and blue side by side in one word: with the weights of a pixel
// adding up to weightOne, no channel's sum outgrows its 16 bits.
struct WeightedSum {
    // Red stays in the upper half and blue in the lower: a channel reaches at most 255 * 256 =
    // 65280, and the 128 added for rounding still fits below 65536.
    std::uint32_t redBlue = 0;
    std::uint32_t green = 0;

    void add(std::uint32_t rgb, std::uint32_t weight) {
        redBlue += (rgb & 0xFF00FFU) * weight;
        green += (rgb & 0x00FF00U) * weight;
    }
    std::uint32_t colour() const {
        static_assert(weightOne == 256);
        // Adds half of 256 to each channel before dividing by 256. Black and white at 128 each
        // give 32640 + 128, which becomes 128, and a colour at full weight comes back unchanged.
        // The masks remove the fraction bits that slide into the neighbouring channel's place.
        return (((redBlue + 0x00800080U) >> 8U) & 0xFF00FFU) |
               (((green + 0x008000U) >> 8U) & 0x00FF00U);
    }
};

void fillBlack(std::uint32_t* from, int count) {
    if (count > 0) {
        std::fill_n(from, count, 0U);
    }
}

template <typename Source>
void scaleRows(const Source& source, const ImageView& destination, PixelRect target,
               const AxisCoverage& columns, const AxisCoverage& rows);

// Keeps empty sizes away from the divisions in coverage, and tells scaleRows when to paint nothing
// but black.
bool drawable(const auto& source, PixelRect target) {
    return source.width > 0 && source.height > 0 && target.width > 0 && target.height > 0;
}

}  // namespace

PixelRect fitCentred(int areaWidth_px, int areaHeight_px, int aspectWidth, int aspectHeight) {
    if (areaWidth_px <= 0 || areaHeight_px <= 0 || aspectWidth <= 0 || aspectHeight <= 0) {
        return {};
    }
    const std::int64_t areaWidth = areaWidth_px;
    const std::int64_t areaHeight = areaHeight_px;
    std::int64_t width = areaWidth;
    // Tries the full width first, rounding the height to the nearest pixel. For 4:3 in 1920 x 1080
    // that gives 1440, too high, so the height becomes 1080 and the width 1440, placed at x = 240.
    // The 64-bit values keep the products from overflowing.
    std::int64_t height = (areaWidth * aspectHeight * 2 + aspectWidth) / (2 * aspectWidth);
    if (height > areaHeight) {
        height = areaHeight;
        width = (areaHeight * aspectWidth * 2 + aspectHeight) / (2 * aspectHeight);
        width = std::min(width, areaWidth);
    }
    return {static_cast<int>((areaWidth - width) / 2), static_cast<int>((areaHeight - height) / 2),
            static_cast<int>(width), static_cast<int>(height)};
}

void scaleSharp(const ConstImageView& source, const ImageView& destination, PixelRect target) {
    // A scaler made for one call computes both tables anew; for repeated scaling at one size, keep
    // a SharpScaler.
    SharpScaler().scale(source, destination, target);
}

void scaleSharp(const IndexedImageView& source, const ImageView& destination, PixelRect target) {
    SharpScaler().scale(source, destination, target);
}

const AxisCoverage& SharpScaler::coverage(KeptAxis& kept, int source_px, int output_px) {
    // The initial sizes of -1 match no drawable image, so the first use computes the table. The
    // returned reference shows new contents once the same axis is asked for other sizes.
    if (kept.source_px != source_px || kept.output_px != output_px) {
        // Qualified because the member function of the same name hides the free one.
        kept = {source_px, output_px, kolumbra::coverage(source_px, output_px)};
    }
    return kept.coverage;
}

template <typename Source>
void SharpScaler::scaleAny(const Source& source, const ImageView& destination, PixelRect target) {
    if (!drawable(source, target)) {
        // The empty tables are never read: scaleRows makes the same test and returns after
        // painting black.
        scaleRows(source, destination, target, {}, {});
        return;
    }
    scaleRows(source, destination, target, coverage(columns_, source.width, target.width),
              coverage(rows_, source.height, target.height));
}

void SharpScaler::scale(const ConstImageView& source, const ImageView& destination,
                        PixelRect target) {
    scaleAny(source, destination, target);
}

void SharpScaler::scale(const IndexedImageView& source, const ImageView& destination,
                        PixelRect target) {
    scaleAny(source, destination, target);
}

namespace {

std::uint32_t colourAt(const ConstImageView& source, int x, int y) {
    return source.pixels[static_cast<std::ptrdiff_t>(y) * source.pitch_px + x];
}

std::uint32_t colourAt(const IndexedImageView& source, int x, int y) {
    // The palette is applied before any weighting, since a mean of two indices would be an
    // unrelated colour.
    return source.palette[source.indices[static_cast<std::ptrdiff_t>(y) * source.pitch_px + x]];
}

template <typename Source>
void scaleRows(const Source& source, const ImageView& destination, PixelRect target,
               const AxisCoverage& columns, const AxisCoverage& rows) {
    // Also keeps the upper bounds of the clamps below from being negative, which std::clamp does
    // not allow.
    if (destination.width <= 0 || destination.height <= 0) {
        return;
    }
    const int rowFirst = std::clamp(target.y, 0, destination.height);
    // With rowFirst as lower bound, a target wholly outside gives an empty range, not a reversed
    // one: y = -30 with height 20 yields 0 to 0, and everything is painted black.
    const int rowEnd = std::clamp(target.y + target.height, rowFirst, destination.height);
    const int columnFirst = std::clamp(target.x, 0, destination.width);
    const int columnEnd = std::clamp(target.x + target.width, columnFirst, destination.width);
    auto row = [&](int y) {
        return destination.pixels + static_cast<std::ptrdiff_t>(y) * destination.pitch_px;
    };
    if (!drawable(source, target) || rowFirst >= rowEnd || columnFirst >= columnEnd) {
        for (int y = 0; y < destination.height; ++y) {
            fillBlack(row(y), destination.width);
        }
        return;
    }
    for (int y = 0; y < rowFirst; ++y) {
        fillBlack(row(y), destination.width);
    }
    for (int y = rowEnd; y < destination.height; ++y) {
        fillBlack(row(y), destination.width);
    }

    // Only the source columns under the visible part of the target are needed.
    const auto firstVisible = static_cast<std::size_t>(columnFirst - target.x);
    // The tables count from the target's left edge, not the destination's: with target.x = -10,
    // destination column 0 is output pixel 10.
    const auto lastVisible = static_cast<std::size_t>(columnEnd - 1 - target.x);
    const int sourceFirst = columns.first[firstVisible];
    const int sourceEnd = columns.first[lastVisible] + columns.count[lastVisible];
    const auto firstBlend =
        std::lower_bound(columns.blends.begin(), columns.blends.end(), columnFirst - target.x);
    const auto endBlend = std::lower_bound(firstBlend, columns.blends.end(), columnEnd - target.x);
    // The source row under an output row, after the vertical blend.
    std::vector<std::uint32_t> blended(static_cast<std::size_t>(source.width));

    for (int y = rowFirst; y < rowEnd; ++y) {
        std::uint32_t* out = row(y);
        fillBlack(out, columnFirst);
        fillBlack(out + columnEnd, destination.width - columnEnd);
        const auto o = static_cast<std::size_t>(y - target.y);
        // Most rows show the same single source row as the row above: copy it.
        if (y > rowFirst && rows.count[o] == 1 && rows.count[o - 1] == 1 &&
            rows.first[o] == rows.first[o - 1]) {
            // Equal first rows alone would not do: from 2 rows to 3, output rows 0 and 1 both
            // start at source row 0, but row 1 also blends in source row 1. The test against
            // rowFirst ensures that the row above belongs to the picture and is already painted.
            std::memcpy(out + columnFirst, row(y - 1) + columnFirst,
                        static_cast<std::size_t>(columnEnd - columnFirst) * sizeof(std::uint32_t));
            continue;
        }

        const int taps = rows.count[o];
        const std::uint32_t* rowWeights =
            rows.weights.data() + static_cast<std::size_t>(rows.weightStart[o]);
        if (taps == 1) {
            for (int x = sourceFirst; x < sourceEnd; ++x) {
                // A single tap carries the whole weight of 256, so the colour is taken as it is.
                blended[static_cast<std::size_t>(x)] = colourAt(source, x, rows.first[o]);
            }
        } else {
            for (int x = sourceFirst; x < sourceEnd; ++x) {
                WeightedSum sum;
                for (int tap = 0; tap < taps; ++tap) {
                    sum.add(colourAt(source, x, rows.first[o] + tap), rowWeights[tap]);
                }
                blended[static_cast<std::size_t>(x)] = sum.colour();
            }
        }

        // Every pixel first takes the colour of the first source pixel it covers; then the
        // few that cover two or more get their blend.
        const int* firstSource = columns.first.data() + (columnFirst - target.x);
        std::uint32_t* visible = out + columnFirst;
        for (int x = 0; x < columnEnd - columnFirst; ++x) {
            visible[x] = blended[static_cast<std::size_t>(firstSource[x])];
        }
        for (auto blend = firstBlend; blend != endBlend; ++blend) {
            const auto ox = static_cast<std::size_t>(*blend);
            const std::uint32_t* columnWeights =
                columns.weights.data() + static_cast<std::size_t>(columns.weightStart[ox]);
            const auto first = static_cast<std::size_t>(columns.first[ox]);
            WeightedSum sum;
            for (int tap = 0; tap < columns.count[ox]; ++tap) {
                // Works on colours already blended vertically, so a pixel over a corner mixes four
                // source pixels in two steps.
                sum.add(blended[first + static_cast<std::size_t>(tap)], columnWeights[tap]);
            }
            // The blend index is relative to the target, so target.x leads back to the destination
            // column: index 12 with target.x = -10 is column 2.
            out[target.x + *blend] = sum.colour();
        }
    }
}

}  // namespace

}  // namespace kolumbra
