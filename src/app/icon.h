#pragma once

#include <string>

#include "host/files/png_writer.h"

namespace kolumbra {

// The game's icon: the lower left corner of the board, four columns by four rows, with the
// player's four green stones in a diagonal row resting on the computer's red ones; drawn by the
// game's own drawing code, at the 4:3 shape a CRT gave it, on a see-through margin.

// The icon as a picture of size x size pixels (from 16), each pixel the average of the drawing's
// pixels it covers.
Picture drawIcon(int size);

// The same icon as an SVG document: the holes and stones as circles, the board's frame as it
// is drawn.
std::string iconSvg();

}  // namespace kolumbra
