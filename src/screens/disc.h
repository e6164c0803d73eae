#pragma once

namespace kolumbra {

// A disc: a circle in the rim colour, then its inside flood-filled up to that rim, through
// whatever the inside showed before.
void drawDisc(int x, int y, int radius, int fillColour, int rimColour);

}  // namespace kolumbra
