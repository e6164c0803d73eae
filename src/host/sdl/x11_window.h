#pragma once

namespace kolumbra {

// Has the X server fill the window black wherever it has not been drawn on (once mapped, and
// where a resize uncovers it), rather than leave what was there before. `display` is the
// Display* of SDL's connection. False when Xlib's function cannot be had. Only SDL's X11 driver
// has it.
bool fillBlackUntilDrawn(void* display, unsigned long window);

}  // namespace kolumbra
