// The window on Windows: one desktop, no X11 compose table to shorten, and no device folder to
// watch (SDL finds game controllers by itself). Library output is not printed on a console.

#include "host/sdl/desktop.h"
#include "host/sdl/compose_table.h"
#include "host/sdl/device_watch.h"
#include "host/sdl/stderr_silenced.h"

namespace kolumbra {

namespace desktop {

std::string displaysNamed() {
    return "the Windows desktop";
}

const char* const noDisplayNamed = "no desktop";
const char* const windowMend = "start kolumbra on the desktop";

}  // namespace desktop

ShortComposeTable::ShortComposeTable() = default;
ShortComposeTable::~ShortComposeTable() = default;

DeviceWatch::DeviceWatch(std::filesystem::path, std::function<void()>) {}
DeviceWatch::~DeviceWatch() = default;

StderrSilenced::StderrSilenced() : saved_(-1) {}
StderrSilenced::~StderrSilenced() = default;

}  // namespace kolumbra
