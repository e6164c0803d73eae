/*
 * Waits by polling withinSeconds in an empty loop against a start time.
 */
#include "core/helpers.h"

#include "platform/services.h"

namespace kolumbra {

void waitSeconds(double seconds) {
    const double start = secondsSinceMidnight();
    while (withinSeconds(start, seconds)) {
    }
}

}  // namespace kolumbra
