#pragma once

#include "host/system/os.h"

namespace kolumbra {

// SIGINT and SIGTERM (on Windows Ctrl+C, Ctrl+Break and the console's closing) from the
// program's first moment on. Until a host takes them over they are
// only noted, so that a signal while the program starts ends it the way one does later, rather
// than killing it half started.
namespace startup_signals {

// Notes the two signals from now on: the first thing the program does.
void note();

// Whether one of them came while noted.
bool came();

// Gives the two signals back their default handling, so that a library that sets its own
// handlers only where none is set (SDL) sets them. Both are held back meanwhile: one that comes
// is taken by the library's handler once this ends.
class HandOver {
  public:
    HandOver();
    ~HandOver();
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

  private:
    os::EndingSignalsHeld held_;
};

// For a run that ends by a signal as any command does: the default handling again, after
// `cleanUp` (which must be safe in a signal handler); a signal that came while noted acts now.
void endBySignals(void (*cleanUp)());

}  // namespace startup_signals
}  // namespace kolumbra
