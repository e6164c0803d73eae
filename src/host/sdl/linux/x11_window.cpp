/*
 * Gives a window a black background, which the X server itself paints where nothing is drawn yet,
 * through an Xlib function looked up at run time.
 */
#include "host/sdl/x11_window.h"

#include <SDL2/SDL_syswm.h>

#include "host/sdl/linux/loaded_xlib.h"

namespace kolumbra {

#if defined(SDL_VIDEO_DRIVER_X11)

bool fillBlackUntilDrawn(void* display, unsigned long window) {
    using SetBackground = int (*)(Display*, Window, unsigned long);
    const auto setBackground = loadedXlibFunction<SetBackground>("XSetWindowBackground");
    if (setBackground == nullptr) {
        // The window keeps its old background.
        return false;
    }
    auto* const connection = static_cast<Display*>(display);
    setBackground(connection, window, BlackPixel(connection, DefaultScreen(connection)));
    return true;
}

#endif

}  // namespace kolumbra
