#pragma once

namespace kolumbra {

// The whole program: the logo screen, then from the restart point the title screen and the
// game screen; a failure anywhere shows the error screen and starts again at the restart point.
void runProgram();

// The error screen: a tune, the message in text mode, and a key to go on.
void failureHandler();

// Waits on the time of day, reading no keys; ends with the first clock step past the time.
void waitSeconds(double seconds);

}  // namespace kolumbra
