#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kolumbra {

// A time of day HH:MM:SS, with a fraction of a second if wanted (HH:MM:SS.sss), in seconds since
// midnight; nothing when the text is not one.
std::optional<double> readTimeOfDay(std::string_view text);

// The time of day as readTimeOfDay reads it back exactly, with as few decimals as that takes.
std::string timeOfDayText(double seconds);

}  // namespace kolumbra
