/*
 * Names the displays the environment offers, for messages, counting a variable set to nothing as
 * unset.
 */
#include "host/sdl/desktop.h"

#include <cstdlib>

#include "host/system/printable.h"

namespace kolumbra::desktop {

std::string displaysNamed() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* const value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            // With both set, this gives "DISPLAY=:1 or WAYLAND_DISPLAY=wayland-0".
            named += (named.empty() ? "" : " or ") + std::string(variable) + "=" + printable(value);
        }
    }
    return named;
}

const char* const noDisplayNamed = "neither DISPLAY nor WAYLAND_DISPLAY is set";
const char* const windowMend = "set DISPLAY to a running X server or Wayland display";

}  // namespace kolumbra::desktop
