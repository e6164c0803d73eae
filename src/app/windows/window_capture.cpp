#include <iostream>

#include "app/window_capture.h"

// The Windows build captures no video yet: Alt+F12 says so.
namespace kolumbra {

WindowCapture::WindowCapture(PacedHost& session, const SessionScript& script,
                             std::function<void(const std::string& note)> note)
    : session_(session), script_(script), note_(std::move(note)) {}

void WindowCapture::toggle() {
    std::cerr << "kolumbra: no capture in the Windows build yet; record the session with "
                 "--record and render it with the Linux build\n";
}

}  // namespace kolumbra
