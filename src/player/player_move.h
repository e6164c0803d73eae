#pragma once

namespace kolumbra {

// The player's half of a turn: the cursor stone above the board, steered with the cursor keys
// and dropped with cursor down into the lowest free cell of its column, while the think-time
// clock runs. Esc opens the options menu. Returns once a green stone is placed, with the strip
// empty, the time bar full and the clock disabled.
void playerMove();

}  // namespace kolumbra
