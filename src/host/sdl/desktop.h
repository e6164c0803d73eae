#pragma once

#include <string>

// What the window needs of the desktop it opens on, on Linux (X11 or Wayland, host/sdl/linux/)
// or on Windows (host/sdl/windows/).
namespace kolumbra::desktop {

// The displays the environment names, for a message (DISPLAY=:1, say); empty when it names
// none, so that no window can open.
std::string displaysNamed();

// Why no display is named, and how to mend a window that cannot open, for one-line messages.
extern const char* const noDisplayNamed;
extern const char* const windowMend;

}  // namespace kolumbra::desktop
