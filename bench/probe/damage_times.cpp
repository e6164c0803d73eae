// Tells when the pictures of the windows on an X server change, as the server sees it: for
// SECONDS, each burst of drawing (damage reports less than 4 ms apart) as one line, "MS" since
// the watcher started. With no window manager and one program, that is the program's picture
// changing: the blinking menu pointer, the steps of the think-time bar.
//
//   damage_times SECONDS
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SECONDS\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0;
    int damageError = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "damage_times: no X server with the Damage extension\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    std::set<Window> watched;
    const auto watch = [&](Window window) {
        if (watched.insert(window).second) {
            XDamageCreate(display, window, XDamageReportRawRectangles);
        }
    };
    Window rootReturned = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturned, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            watch(children[i]);
        }
        XFree(children);
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    double lastDamage_ms = -1e9;
    while (Clock::now() < end) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const double at_ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (event.type == CreateNotify) {
                watch(event.xcreatewindow.window);
            } else if (event.type == damageEvent + XDamageNotify) {
                if (at_ms - lastDamage_ms > 4) {
                    std::printf("%.3f\n", at_ms);
                    std::fflush(stdout);
                }
                lastDamage_ms = at_ms;
            }
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 5);
    }
    XCloseDisplay(display);
    return 0;
}
