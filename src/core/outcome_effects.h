#pragma once

namespace kolumbra {

// The effects that close a game. Each ends the game (gameOver 1), plays its sounds while the
// sound is on, pauses and recolours every hole of the board in one colour.
void playerWinsEffect();    // a rising sweep, three passes of random colours, green, a tune
void computerWinsEffect();  // a falling sweep, red, a tune
void drawnGameEffect();     // a tune, cyan

}  // namespace kolumbra
