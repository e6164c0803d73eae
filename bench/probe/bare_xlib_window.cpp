// The floor under the floor: a bare Xlib window of the game's size that draws one picture (two
// colours) when exposed and then waits for events.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bare_xlib_window: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1280, 960, 0,
                            BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, "Bare Xlib window");
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    const GC gc = DefaultGC(display, screen);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            XSetForeground(display, gc, 0x5555FF);
            XFillRectangle(display, window, gc, 0, 0, 1280, 960);
            XSetForeground(display, gc, 0xFFFFFF);
            XFillRectangle(display, window, gc, 320, 240, 640, 480);
            XFlush(display);
        }
    }
}
