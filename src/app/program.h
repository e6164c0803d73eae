#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"

namespace kolumbra {

// Runs the game on the machine until it ends, its window closes or its script is over; true when
// the program left by its own quit.
bool playUntilEnd(Machine& machine);

// The local time of day in seconds since midnight, for the clock of a game played live: to the
// millisecond, exactly as a script's time: token reads it back.
double localTimeOfDay();

// HH:MM:SS or HH:MM:SS.sss as seconds since midnight. Throws std::invalid_argument with a
// one-line message that names the setting the text came from.
double parseTimeOfDay(const std::string& text, std::string_view name);

}  // namespace kolumbra
