/*
 * Outlines a disc, then floods it from its centre.
 */
#include "screens/disc.h"

#include "platform/services.h"

namespace kolumbra {

void drawDisc(int x, int y, int radius, int fillColour, int rimColour) {
    drawCircle(x, y, radius, rimColour);
    // Needs the closed rim first, or the fill spills out.
    floodFill(x, y, fillColour, rimColour);
}

}  // namespace kolumbra
