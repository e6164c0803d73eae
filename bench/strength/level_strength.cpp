// How strong the computer's levels are: games on the bare rules (no drawing) between each level,
// playing the computer's red stones, and an opponent on the player's side, which is either a
// random player (any column with room, each equally likely) or a level itself. A level on the
// player's side chooses as the computer would on the board with the colours swapped, with veto
// flags of its own. Every stone clears both sides' flags of its column, as a stone of either side
// does in the game. The two sides take turns to begin.
//
//   level_strength [GAMES PER PAIRING] [SEED]
//
// Prints a Markdown table of the rates of wins, losses and draws, seen from the computer's level.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "../bare_play.h"
#include "core/outcome_scan.h"
#include "opponent/column_choice.h"

namespace kolumbra {
namespace {

struct Contestant {
    const char* name;
    std::optional<Level> level;  // none: the random player
};

constexpr Contestant randomPlayer{"random", std::nullopt};
constexpr Contestant levels[] = {
    {"beginner", Level::beginner},
    {"skilled", Level::skilled},
    {"expert", Level::expert},
};

struct Side {
    Contestant contestant;
    std::int16_t stone;
    ColumnFlags flags{};
};

// The board as a side sees it: its own stones as the computer's.
Board seenBy(const Side& side, const Board& cells) {
    if (side.stone == computerStone) {
        return cells;
    }
    Board swapped = cells;
    for (std::int16_t& cell : swapped) {
        cell = cell == playerStone ? computerStone : cell == computerStone ? playerStone : cell;
    }
    return swapped;
}

int columnFor(Side& side, const Board& cells, FastDraws& draws) {
    if (!side.contestant.level) {
        return randomColumnWithRoom(cells, draws);
    }
    const RandomDraw draw = [&] { return draws(); };
    return chooseColumn(*side.contestant.level, seenBy(side, cells), side.flags, draw);
}

Outcome playGame(const Contestant& computer, const Contestant& player, bool computerBegins,
                 FastDraws& draws) {
    Board cells{};
    Side sides[2] = {{computer, computerStone}, {player, playerStone}};
    for (int turn = computerBegins ? 0 : 1;; turn = 1 - turn) {
        const int column = columnFor(sides[turn], cells, draws);
        cells[static_cast<std::size_t>(landingCell(cells, column))] = sides[turn].stone;
        for (Side& side : sides) {
            side.flags[static_cast<std::size_t>(column)] = 0;
        }
        if (const Outcome outcome = findOutcome(cells); outcome != Outcome::none) {
            return outcome;
        }
    }
}

struct Tally {
    int won = 0;
    int lost = 0;
    int drawn = 0;
};

Tally playPairing(const Contestant& computer, const Contestant& player, int games,
                  FastDraws& draws) {
    Tally tally;
    for (int game = 0; game < games; ++game) {
        switch (playGame(computer, player, game % 2 == 0, draws)) {
            case Outcome::computerWins:
                ++tally.won;
                break;
            case Outcome::playerWins:
                ++tally.lost;
                break;
            default:
                ++tally.drawn;
                break;
        }
    }
    return tally;
}

std::string percent(int count, int games) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 100.0 * count / games);
    return text;
}

}  // namespace
}  // namespace kolumbra

int main(int argc, char** argv) {
    using namespace kolumbra;
    const int games = argc > 1 ? std::atoi(argv[1]) : 4000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    if (games <= 0) {
        std::fprintf(stderr, "usage: level_strength [GAMES PER PAIRING] [SEED]\n");
        return 2;
    }
    FastDraws draws(seed);
    std::printf(
        "%d games a pairing, each side beginning half of them; won / lost / drawn in %%, "
        "for the computer's level.\n\n",
        games);
    std::printf("| computer's level | vs random | vs beginner | vs skilled | vs expert |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const Contestant& computer : levels) {
        std::printf("| %s |", computer.name);
        const Contestant opponents[] = {randomPlayer, levels[0], levels[1], levels[2]};
        for (const Contestant& player : opponents) {
            const Tally tally = playPairing(computer, player, games, draws);
            std::printf(" %s / %s / %s |", percent(tally.won, games).c_str(),
                        percent(tally.lost, games).c_str(), percent(tally.drawn, games).c_str());
        }
        std::printf("\n");
    }
    return 0;
}
