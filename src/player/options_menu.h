#pragma once

namespace kolumbra {

// The options panel right of the board with its blinking pointer: level, think time, speaker,
// a new game, continuing a paused game and leaving the program. Returns on a new game, or on
// continuing when gamePaused is 1; leaving the program throws ProgramEnd after the closing
// curtain.
void optionsMenu();

}  // namespace kolumbra
