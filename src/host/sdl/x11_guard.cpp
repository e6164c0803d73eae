#include "host/sdl/x11_guard.h"

#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>

namespace kolumbra {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

// Xlib calls its error handler without a context, so what it needs is kept here.
struct GuardState {
    std::atomic<unsigned long> window{0};
    ErrorHandler previous = nullptr;
    SetErrorHandler setErrorHandler = nullptr;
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

}  // namespace

X11WindowGuard::X11WindowGuard(unsigned long window) {
    // SDL loads Xlib itself; take the loaded library's function rather than link it again.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) {
        return;
    }
    GuardState& guard = state();
    guard.setErrorHandler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    dlclose(xlib);  // still loaded by SDL
    if (guard.setErrorHandler != nullptr) {
        guard.window = window;
        guard.previous = guard.setErrorHandler(&passOverGoneWindow);
    }
}

X11WindowGuard::~X11WindowGuard() {
    GuardState& guard = state();
    if (guard.setErrorHandler != nullptr) {
        guard.setErrorHandler(guard.previous);
        guard.window = 0;
        guard.setErrorHandler = nullptr;
    }
}

#else

X11WindowGuard::X11WindowGuard(unsigned long) {}
X11WindowGuard::~X11WindowGuard() = default;

#endif

}  // namespace kolumbra
