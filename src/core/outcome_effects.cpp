#include "core/outcome_effects.h"

#include <cmath>

#include "core/helpers.h"
#include "core/state.h"
#include "platform/colours.h"
#include "platform/services.h"
#include "screens/game_screen.h"

namespace kolumbra {

namespace {

// Fills the inside of every hole up to its rim, row by row from the top, each row from the left,
// in the colour chosen for it.
template <typename ColourOfHole>
void recolourHoles(ColourOfHole&& colourOfHole) {
    for (int row = 1; row <= 8; ++row) {
        for (int column = 1; column <= 8; ++column) {
            const auto [x, y] = cellCentre(column, row);
            floodFill(x, y, colourOfHole(), holeRimColour);
        }
    }
}

void recolourHoles(int colour) {
    recolourHoles([colour] { return colour; });
}

// Any colour but the board's blue and the rims' light blue, which would merge the hole into
// them; magenta stands in for both.
int randomHoleColour() {
    const int colour = static_cast<int>(std::floor(randomUnit() * 15)) + 1;
    return colour == colour::lightBlue || colour == colour::blue ? colour::magenta : colour;
}

void playVictoryTune() {
    playMusic("O1L50");
    for (int pass = 0; pass < 3; ++pass) {
        playMusic("cdfcdfcdfdeadeadead");
        playMusic("fa>c<fa>C<fa>c<fa+>c<fa+>c<fa+>c<");
        playMusic("fa>c<fa>C<fa>c<fg>c<fg>c<fg>c<");
        playMusic("fa>c<fa>C<fa>c");
    }
    playMusic("<fa>c<fa>C<fa>c");
}

}  // namespace

void playerWinsEffect() {
    gameOver = 1;
    if (soundOn != 0) {
        for (int frequency = 37; frequency <= 1000; frequency += 20) {
            playTone(frequency, 0.1);
        }
    }
    waitSeconds(3);
    for (int pass = 0; pass < 3; ++pass) {
        recolourHoles(randomHoleColour);
    }
    recolourHoles(colour::green);
    if (soundOn != 0) {
        playVictoryTune();
        waitSeconds(2);
    }
}

void computerWinsEffect() {
    gameOver = 1;
    if (soundOn != 0) {
        for (int frequency = 400; frequency >= 37; frequency -= 10) {
            playTone(frequency, 0.2);
        }
    }
    waitSeconds(3);
    recolourHoles(colour::red);
    if (soundOn != 0) {
        playMusic("O1L10gg-feL2e-L10dg<p10g");
    }
}

void drawnGameEffect() {
    gameOver = 1;
    if (soundOn != 0) {
        playMusic("O1L30O1cgc+g-dfd+e");
    }
    waitSeconds(1);
    recolourHoles(colour::cyan);
}

}  // namespace kolumbra
