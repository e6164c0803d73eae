#pragma once

// Helpers that procedures of several subsystems call: the opponent, the think-time clock and the
// outcome effects wait here without taking in the whole game flow.

namespace kolumbra {

// Waits on the time of day, reading no keys; ends with the first clock step past the time.
void waitSeconds(double seconds);

}  // namespace kolumbra
