#pragma once

namespace kolumbra {

// When another X client destroys the game's window, SDL goes on making requests about it
// until the host sees the window go, and Xlib's default answer to the error that follows is to
// end the process with a failure. While a guard lives, X errors about that one window are
// passed over; all others go to the handler that was there before.
//
// When the connection to the X server breaks (the server ended), Xlib's default is to print its
// own line and exit. While a guard lives, the call that found the break ends as the window's
// close does, by throwing WindowClosed, so that the program writes what it can; the display is
// then gone for good, and nothing may ask anything of it again.
class X11WindowGuard {
  public:
    explicit X11WindowGuard(unsigned long window);
    ~X11WindowGuard();
    X11WindowGuard(const X11WindowGuard&) = delete;
    X11WindowGuard& operator=(const X11WindowGuard&) = delete;

    bool displayGone() const;
    // From here on a break cannot end as a close (the host is being torn down): it ends the
    // process at once with the same one line and status 1.
    void ending();
};

}  // namespace kolumbra
