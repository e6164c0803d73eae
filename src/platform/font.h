#pragma once

#include <array>
#include <cstdint>

namespace kolumbra {

// One 8 x 14 character cell, a byte a row, the leftmost pixel in the top bit.
using Glyph = std::array<std::uint8_t, 14>;

// The VGA 8 x 14 glyphs of all 256 code page 437 characters.
extern const std::array<Glyph, 256> cp437Font;

}  // namespace kolumbra
