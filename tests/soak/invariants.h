#pragma once

// What must hold whenever the program waits for a key: the shared state within its ranges, the
// board as gravity leaves it, and the time bar and its trough on the picture as the state says.

#include <string>
#include <vector>

#include "platform/ega.h"

namespace kolumbra::soak {

enum class Screen { logo, error, title, instructions, information, game };

// Which screen the page shows, told by a few pixels (and in text mode by the error heading).
Screen screenShown(const Ega& ega);

// Whether the text page shows the error screen's heading.
bool errorScreenShown(const Ega& ega);

// Every broken invariant of the shared state and the picture, one line each; empty when all hold.
std::vector<std::string> brokenInvariants(const Ega& ega);

}  // namespace kolumbra::soak
