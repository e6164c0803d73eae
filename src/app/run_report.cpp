/*
 * Turns the end of a run into text: the shared state as name=value lines, and the speaker's tones
 * as one row each. The state is read from the global variables as they stand at the call; only the
 * screen mode and the clock come from the machine. Nothing here changes the game.
 */
#include "app/run_report.h"

#include <cstdio>
#include <sstream>

#include "core/state.h"
#include "platform/cp437.h"

namespace kolumbra {

namespace {

// A number without trailing zeros: 15, 0.5, 43200.05495.
std::string number(double value) {
    std::ostringstream out;
    // Ten significant digits keep the fractions of a late clock: 43200.05495 stays whole, where
    // the stream's default of six would give 43200.1.
    out.precision(10);
    out << value;
    return out.str();
}

}  // namespace

std::string describeState(Machine& machine) {
    std::ostringstream out;
    const auto line = [&](const char* name, const std::string& value) {
        out << name << '=' << value << '\n';
    };
    line("screen", machine.ega().screenMode() == ScreenMode::text ? "text" : "graphics");
    line("levelName", fromCp437(levelName));
    line("thinkTime", number(thinkTime));
    line("soundOn", number(soundOn));
    line("gamePaused", number(gamePaused));
    line("gameOver", number(gameOver));
    line("menuNewGame", number(menuNewGame));
    line("moveColumn", number(moveColumn));
    line("secondsLeft", number(secondsLeft));
    line("timeBarX", number(timeBarX));
    std::string blocked;
    for (int column = 1; column <= 8; ++column) {
        blocked += std::to_string(columnBlocked[static_cast<std::size_t>(column)]);
    }
    line("columnBlocked", blocked);
    std::string cells;
    // Eight digits a row from the top, with '/' between rows: an empty row is 00000000, and one
    // with a player's stone in column 1 and a computer's in column 2 is 15000000.
    for (int row = 1; row <= 8; ++row) {
        if (row > 1) {
            cells += '/';
        }
        for (int column = 1; column <= 8; ++column) {
            cells += std::to_string(board[static_cast<std::size_t>(8 * (row - 1) + column)]);
        }
    }
    line("board", cells);
    line("clock", number(machine.clockReading()));
    return out.str();
}

std::string describeTones(const std::deque<ToneSegment>& tones) {
    std::string text;
    for (const ToneSegment& tone : tones) {
        char row[96];
        // The string from number() is a temporary that lives until the call ends, long enough for
        // its c_str(). A tone of 440 Hz at 1.5 s for 0.25 s gives 1.500, 440 and 0.2500.
        std::snprintf(row, sizeof row, "%.3f\t%s\t%.4f\n", tone.start_s,
                      number(tone.frequency_hz).c_str(), tone.duration_s);
        text += row;
    }
    return text;
}

}  // namespace kolumbra
