#pragma once

#include <string_view>

#include "platform/failure.h"
#include "support/scripted_machine.h"

namespace kolumbra::testing {

// The game screen in the middle of a run, as the first game begins on it: the start-up
// settings, an empty board on screen and in the state, the think-time clock armed and the full
// think time left. The script feeds the keys.
class GameTable {
  public:
    explicit GameTable(std::string_view script = "", double startOfDay_s = 12 * 3600.0);

    // Whether the hole of a cell is filled with a colour up to its rim.
    bool holeShows(int column, int row, int colour) const;
    // Runs a procedure until it returns or the script ends while it waits for a key.
    template <typename Procedure>
    void runUntilScriptEnds(Procedure&& procedure) {
        try {
            procedure();
        } catch (const ScriptEnded&) {
        }
    }

    ScriptedMachine pc;
};

}  // namespace kolumbra::testing
