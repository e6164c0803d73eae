// The computer's choice of a column at each level on a bare board, without drawing, over a set of
// mid-game boards.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bare_play.h"
#include "core/outcome_scan.h"
#include "opponent/column_choice.h"

namespace kolumbra {
namespace {

// Boards of 8 to 40 stones from random games that nobody has won yet.
std::vector<Board> midGameBoards() {
    FastDraws draws(0x5EED);
    std::vector<Board> boards;
    while (boards.size() < 256) {
        Board cells{};
        const int stones = 8 + static_cast<int>(draws() * 33);
        bool decided = false;
        for (int stone = 0; stone < stones && !decided; ++stone) {
            const int cell = landingCell(cells, randomColumnWithRoom(cells, draws));
            cells[static_cast<std::size_t>(cell)] = stone % 2 == 0 ? playerStone : computerStone;
            decided = findOutcome(cells) != Outcome::none;
        }
        if (!decided) {
            boards.push_back(cells);
        }
    }
    return boards;
}

// Each choice starts from the same flag in every column: 0, or 1 for the slowest beginner's choice,
// in which all 100 tries are drawn.
void chooseOnMidGameBoards(benchmark::State& state, Level level, std::int16_t flag) {
    const std::vector<Board> boards = midGameBoards();
    FastDraws fast(42);
    const RandomDraw draw = [&] { return fast(); };
    std::size_t next = 0;
    for (auto _ : state) {
        ColumnFlags flags{};
        flags.fill(flag);
        benchmark::DoNotOptimize(chooseColumn(level, boards[next], flags, draw));
        benchmark::DoNotOptimize(flags);
        next = (next + 1) % boards.size();
    }
}
BENCHMARK_CAPTURE(chooseOnMidGameBoards, beginner, Level::beginner, 0);
BENCHMARK_CAPTURE(chooseOnMidGameBoards, skilled, Level::skilled, 0);
BENCHMARK_CAPTURE(chooseOnMidGameBoards, expert, Level::expert, 0);
BENCHMARK_CAPTURE(chooseOnMidGameBoards, beginner_every_column_flagged, Level::beginner, 1);

}  // namespace
}  // namespace kolumbra
