#pragma once

namespace kolumbra {

// When another X client destroys the game's window, SDL goes on making requests about it
// until the host sees the window go, and Xlib's default answer to the error that follows is to
// end the process with a failure. While a guard lives, X errors about that one window are
// passed over; all others go to the handler that was there before.
class X11WindowGuard {
  public:
    explicit X11WindowGuard(unsigned long window);
    ~X11WindowGuard();
    X11WindowGuard(const X11WindowGuard&) = delete;
    X11WindowGuard& operator=(const X11WindowGuard&) = delete;
};

}  // namespace kolumbra
