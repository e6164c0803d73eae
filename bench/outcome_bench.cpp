// The scan for four in a row after a move, on a full board without four (every window and every
// cell is read) and on boards where the last window of a scan decides.

#include <benchmark/benchmark.h>

#include "core/outcome_scan.h"

namespace kolumbra {
namespace {

Board boardOf(const char* rows) {
    Board cells{};
    int cell = 1;
    for (const char* c = rows; *c != '\0'; ++c) {
        if (*c != '/') {
            cells[static_cast<std::size_t>(cell++)] =
                static_cast<std::int16_t>(*c == '.' ? 0 : *c - '0');
        }
    }
    return cells;
}

void scanBoard(benchmark::State& state, const char* rows) {
    const Board cells = boardOf(rows);
    for (auto _ : state) {
        benchmark::DoNotOptimize(findOutcome(cells));
    }
}
BENCHMARK_CAPTURE(scanBoard, full_board_drawn,
                  "15115551/15151551/55111555/11515111/15511511/51155515/55511551/15511155");
BENCHMARK_CAPTURE(scanBoard, last_down_left_window,
                  "......../......../......../......../.......5/......5./.....5../....5...");
BENCHMARK_CAPTURE(scanBoard, empty_board,
                  "......../......../......../......../......../......../......../........");

}  // namespace
}  // namespace kolumbra
