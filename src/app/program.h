#pragma once

#include "platform/machine.h"

namespace kolumbra {

// Runs the game on the machine until it ends, its window closes or its script is used up.
void playUntilEnd(Machine& machine);

// The local time of day in seconds since midnight, for the clock of a game played live.
double localTimeOfDay();

}  // namespace kolumbra
