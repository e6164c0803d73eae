#pragma once

#include "platform/host.h"

namespace kolumbra {

// F12: saves the frame the window shows as kolumbra-YYYYMMDD-HHMMSS.png in the current folder
// (-2, -3... for more of one second), at the window's 4:3 or, when `raw`, as the 640 x 350 frame
// itself, never over a file, and says on stderr where; or in one line why not, and the game
// goes on.
void saveScreenshot(const Frame& frame, bool raw);

}  // namespace kolumbra
