/*
 * Scans the shared board and runs the one matching effect, which sets gameOver for the turn loop
 * to test; without an outcome gameOver stays untouched.
 */
#include "core/outcome.h"

#include "core/outcome_effects.h"
#include "core/state.h"

namespace kolumbra {

void checkOutcome() {
    switch (findOutcome(board)) {
        case Outcome::playerWins:
            playerWinsEffect();
            break;
        case Outcome::computerWins:
            computerWinsEffect();
            break;
        case Outcome::draw:
            drawnGameEffect();
            break;
        case Outcome::none:
            break;
    }
}

}  // namespace kolumbra
