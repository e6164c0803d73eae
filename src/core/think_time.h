#pragma once

#include "platform/failure.h"

namespace kolumbra {

// The player's time has run out: the move and the turn loop in progress are abandoned, and the
// game flow goes on with the options menu and a new game.
struct ThinkTimeOut : ControlSignal {};

// The once-a-second handler while the player chooses a move: counts down the think time,
// shortens the time bar and, at zero, warns, pauses and throws ThinkTimeOut.
void thinkTimeTick();

// secondsLeft back to the whole think time.
void resetSecondsLeft();

// The consumed part of the time bar, from timeBarX to the bar's right end.
void paintConsumedTime();

}  // namespace kolumbra
