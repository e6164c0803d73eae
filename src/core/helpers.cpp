/*
 * Polls the clock in a loop until the elapsed time exceeds the request.
 */
#include "core/helpers.h"

#include "platform/services.h"

namespace kolumbra {

void waitSeconds(double seconds) {
    const double start = secondsSinceMidnight();
    while (secondsElapsedSince(start) <= seconds) {
    }
}

}  // namespace kolumbra
