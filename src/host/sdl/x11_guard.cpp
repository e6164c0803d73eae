#include "host/sdl/x11_guard.h"

#include <SDL2/SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include "host/sdl/linux/loaded_xlib.h"
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/failure.h"

namespace kolumbra {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

// Xlib calls its error handlers without a context, so what they need is kept here.
struct GuardState {
    std::atomic<unsigned long> window{0};
    ErrorHandler previous = nullptr;
    SetErrorHandler setErrorHandler = nullptr;
    IoErrorHandler previousIo = nullptr;
    SetIoErrorHandler setIoErrorHandler = nullptr;
    std::atomic<bool> displayGone{false};
    std::atomic<bool> ending{false};
};

GuardState& state() {
    static GuardState guard;
    return guard;
}

int passOverGoneWindow(Display* display, XErrorEvent* error) {
    const GuardState& guard = state();
    if (error->resourceid == guard.window.load() &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        return 0;
    }
    return guard.previous != nullptr ? guard.previous(display, error) : 0;
}

// Xlib ends the process if this returns. The program's own calls into SDL unwind from here as
// from any other call that finds the window closed; Xlib and SDL keep unwind tables.
int endForGoneDisplay(Display*) {
    GuardState& guard = state();
    const bool first = !guard.displayGone.exchange(true);
    if (first && !guard.ending) {
        throw WindowClosed{};
    }
    std::fputs("kolumbra: the display went away\n", stderr);
    std::_Exit(1);
}

}  // namespace

X11WindowGuard::X11WindowGuard(unsigned long window) {
    GuardState& guard = state();
    guard.setErrorHandler = loadedXlibFunction<SetErrorHandler>("XSetErrorHandler");
    guard.setIoErrorHandler = loadedXlibFunction<SetIoErrorHandler>("XSetIOErrorHandler");
    if (guard.setErrorHandler != nullptr) {
        guard.window = window;
        guard.previous = guard.setErrorHandler(&passOverGoneWindow);
    }
    if (guard.setIoErrorHandler != nullptr) {
        guard.displayGone = false;
        guard.ending = false;
        guard.previousIo = guard.setIoErrorHandler(&endForGoneDisplay);
    }
}

bool X11WindowGuard::displayGone() const {
    return state().displayGone;
}

void X11WindowGuard::ending() {
    state().ending = true;
}

X11WindowGuard::~X11WindowGuard() {
    GuardState& guard = state();
    if (guard.setErrorHandler != nullptr) {
        guard.setErrorHandler(guard.previous);
        guard.window = 0;
        guard.setErrorHandler = nullptr;
    }
    // A display that went away stays gone: the handler that ends the process stays.
    if (guard.setIoErrorHandler != nullptr && !guard.displayGone) {
        guard.setIoErrorHandler(guard.previousIo);
        guard.setIoErrorHandler = nullptr;
    }
}

#else

X11WindowGuard::X11WindowGuard(unsigned long) {}
X11WindowGuard::~X11WindowGuard() = default;
bool X11WindowGuard::displayGone() const {
    return false;
}
void X11WindowGuard::ending() {}

#endif

}  // namespace kolumbra
