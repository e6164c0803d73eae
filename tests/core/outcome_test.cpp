// The scan for four in a row and a full board, and the effect it starts.
#include "core/outcome.h"

#include <gtest/gtest.h>

#include "support/boards.h"

namespace kolumbra {
namespace {

using testing::boardFrom;

// rows lists the board from the top row down, eight cells to a row with a slash between rows: 1 is
// a player's stone, 5 a computer's, a dot an empty cell.
struct OutcomeCase {
    const char* what;
    const char* rows;
    Outcome expected;
};

// Full, with 32 stones for each side and no four in any direction.
constexpr const char* drawnBoard =
    "15115551/15151551/55111555/11515111/15511511/51155515/55511551/15511155";

// Cells count on from row to row, so a scan by index alone would join cells across the board's
// edge. Cells 7 to 10 are two at the end of row 1 and two at the start of row 2. On the diagonal,
// steps of 9 lead from cell 24, in column 8 of row 3, to cell 33, in column 1 of row 5. Neither
// may count as a four.
TEST(FindOutcome, ScansEveryWindowWithoutWrappingAndTellsAFullBoard) {
    const OutcomeCase cases[] = {
        {"empty board", "......../......../......../......../......../......../......../........",
         Outcome::none},
        {"bottom row, columns 5-8",
         "......../......../......../......../......../......../......../....1111",
         Outcome::playerWins},
        {"cells 7, 8, 9 and 10 run across a row end",
         "......11/11....../......../......../......../......../......../........", Outcome::none},
        {"column 1, rows 5-8",
         "......../......../......../......../5......./5......./5......./5.......",
         Outcome::computerWins},
        {"down to the right from column 1, row 5",
         "......../......../......../......../1......./.1....../..1...../...1....",
         Outcome::playerWins},
        {"down to the left from column 8, row 5",
         "......../......../......../......../.......5/......5./.....5../....5...",
         Outcome::computerWins},
        {"cells 6, 15, 24 and 33 would wrap down to the right",
         ".....1../......1./.......1/1......./......../......../......../........", Outcome::none},
        {"five in a row", "......../......../......../......../......../......../......../55555...",
         Outcome::computerWins},
        {"three green and one red, three red and one green",
         "......../......../......../......../......../......../1115..../5551....", Outcome::none},
        {"the top row counts like any other",
         "1111..../......../......../......../......../......../......../........",
         Outcome::playerWins},
        {"full board without four", drawnBoard, Outcome::draw},
        {"63 stones, no four",
         "15115551/15151551/55111555/11515111/15511511/51155515/55511551/1551115.", Outcome::none},
        {"the 64th stone completes a four: a win, not a draw",
         "15115551/15151551/55111555/11515111/15511511/51155515/55511551/15511111",
         Outcome::playerWins},
        {"horizontal before vertical: the first scan that finds a four decides",
         "......../......../......../......../5......./5......./5......./51111...",
         Outcome::playerWins},
    };
    for (const OutcomeCase& c : cases) {
        // findOutcome gets its board as an argument and returns its verdict, so the cases need no
        // machine and cannot affect one another.
        EXPECT_EQ(findOutcome(boardFrom(c.rows)), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace kolumbra
