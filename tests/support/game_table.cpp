/*
 * Sets up a game screen ready for play and judges its holes by sampled pixels.
 */
#include "support/game_table.h"

#include "core/state.h"
#include "core/think_time.h"
#include "opponent/levels.h"
#include "platform/services.h"
#include "screens/game_screen.h"

namespace kolumbra::testing {

GameTable::GameTable(std::string_view script, double startOfDay_s) : pc(script, startOfDay_s) {
    // Must follow the construction of pc, which resets the shared state.
    soundOn = 1;
    levelName = levelNameOf(Level::expert);
    thinkTime = 15;
    setScreenMode(ScreenMode::graphics);
    drawGameScreen();
    drawBoardHoles();
    armSecondTimer(1, thinkTimeTick);
    resetSecondsLeft();
}

bool GameTable::holeShows(int column, int row, int colour) const {
    // Three samples stand for the whole hole: its centre and two points well out towards the rim.
    const auto [x, y] = cellCentre(column, row);
    return pc.ega().pixel(x, y) == colour && pc.ega().pixel(x - 17, y) == colour &&
           pc.ega().pixel(x + 12, y - 8) == colour;
}

}  // namespace kolumbra::testing
