#pragma once

#include "core/outcome_scan.h"

namespace kolumbra {

// After every move: runs the effect of a win or a draw (findOutcome on the shared board), which
// ends the game.
void checkOutcome();

}  // namespace kolumbra
