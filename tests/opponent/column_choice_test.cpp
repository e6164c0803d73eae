/*
 * The computer's choice of a column is played on fixed boards at its three levels, with the random
 * draws handed in from a list. Each case holds a board, the veto flags before and after, the
 * draws, and the column to expect. The fixture builds the board, calls chooseColumn or
 * columnToPlay, and checks the column, the flags left behind and that no draw remains. Where the
 * random pick should stand, the same board is played once for each column the pick could take. On
 * the boards 1 is the player's stone and 5 the computer's.
 */
#include "opponent/column_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "core/state.h"
#include "opponent/boards.h"
#include "platform/failure.h"

namespace kolumbra {
namespace {

using namespace testing;

// Expected instead of a column: the random pick is played, whichever column it takes.
constexpr int pickStands = 0;

// The cases name their fields, and C++ wants named fields in the order of declaration, so a new
// field's place here decides where the cases may write it.
struct Case {
    const char* name;
    Level level;
    std::string_view rows;
    const char* flagsBefore = "00000000";
    int expected = pickStands;
    std::vector<double> draws{};       // not used when the pick stands
    const char* flagsAfter = nullptr;  // nullptr: as before
    // A column already chosen, which goes to columnToPlay; 0 leaves the whole choice to
    // chooseColumn.
    int preset = 0;
};

// GoogleTest finds this by the type's namespace and prints the case's name in place of its raw
// bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Hands out the case's draws in order; asking for more than there are fails the test.
class Draws {
  public:
    explicit Draws(std::vector<double> draws) : draws_(std::move(draws)) {}

    // ADD_FAILURE does not stop the test, so a value has to be returned for the choice to go on
    // with.
    double next() {
        if (used_ >= draws_.size()) {
            ADD_FAILURE() << "more than " << draws_.size() << " draws taken";
            return 0;
        }
        return draws_[used_++];
    }
    // A remainder means that the choice ended sooner than the case says.
    std::size_t unused() const { return draws_.size() - used_; }

  private:
    std::vector<double> draws_;
    std::size_t used_ = 0;
};

// Builds the long runs of draws for boards with all columns flagged. The choice gives up on
// avoiding flags after 100 picks: 99 draws for column 1 and then one for column 6 play column 6
// when no column is full.
std::vector<double> repeated(double draw, std::size_t times, std::vector<double> then = {}) {
    std::vector<double> draws(times, draw);
    draws.insert(draws.end(), then.begin(), then.end());
    return draws;
}

// clang-format off
constexpr std::string_view openPairBesideSplitPair =
    "..11.1..";
// The stones alternate, so the column holds no three of either side and only its lack of room
// counts.
constexpr std::string_view column4Full =
    "...1...."
    "...5...."
    "...1...."
    "...5...."
    "...1...."
    "...5...."
    "...1...."
    "...5....";
// With both columns full and all flagged, there is no column with room to the left of a full one,
// and the choice falls to column 3.
constexpr std::string_view columns1And2Full =
    "51......"
    "15......"
    "51......"
    "15......"
    "51......"
    "15......"
    "51......"
    "15......";
// The computer's three down to the right from row 5, column 1; its gap is the bottom cell of
// column 4. The player's three stands in column 7.
constexpr std::string_view diagonalWinAndVerticalBlock =
    "5......."
    "15....1."
    "115...1."
    "551...1.";
// The same diagonal without the player's column. The skilled level does not look at diagonals, so
// here it falls back on the random pick.
constexpr std::string_view diagonalWinOnly =
    "5......."
    "15......"
    "115....."
    "551.....";
// The player's three down to the left from row 5, column 8; its gap is the bottom cell of
// column 5.
constexpr std::string_view diagonalBlock =
    ".......1"
    "......15"
    ".....155"
    ".....511";
// Cells 54-57 would read as the computer's three with a playable gap in cell 54 if a window ran
// on from row 7 into row 8; the player's bottom three is the real find.
constexpr std::string_view acrossRowEnd =
    "......55"
    "5....111";
// Cells 30, 39, 48 and 57 would read as the computer's three with its gap in the bottom row if a
// window down to the right started in column 6.
constexpr std::string_view acrossDiagonalEnd =
    ".....5.."
    ".....15."
    ".....155"
    ".....511"
    ".....515";
// Player's threes in row 6 whose ends have two empty cells below them, and two more down the
// diagonals whose gaps (row 5, columns 1 and 5) have as well.
constexpr std::string_view threesOverTwoEmptyCells =
    ".111...."
    ".515...."
    ".151....";
// The cells on both sides of the pair, columns 2 and 5 of row 7, have nothing below them. A stone
// played there would drop to row 8, so the pair cannot be answered.
constexpr std::string_view openPairOverEmptyCell =
    "..11...."
    "..55....";
// Empty, player, player, empty fits columns 1 to 4 here, but the search for pairs does not start a
// window at column 1.
constexpr std::string_view pairInColumns2And3 =
    ".11.....";
constexpr std::string_view splitPairPlayerGapPlayer =
    ".1.1....";
// Of the two empty cells between the stones, the one beside the left stone is taken: column 3, not
// 4.
constexpr std::string_view splitPairPlayerGapEmptyPlayer =
    ".1..1...";
constexpr std::string_view splitPairEmptyGap =
    ".....11.";
// The gaps are in columns 3 and 5. A later find replaces an earlier one, so column 5 is played.
constexpr std::string_view twoSplitPairsInARow =
    ".1.1.1..";
// The pair in row 6 points to column 6, which has a stone below it and could be played. Row 8 is
// searched later, so its gap in column 3 wins. The computer's own three in row 8 plays no part at
// the beginner's level.
constexpr std::string_view splitPairsInRows6And8 =
    "......11"
    ".....555"
    ".1.1.555";
// Column 3 wins for the computer, while the player threatens in row 8 at columns 4 and 8. The win
// has to come first.
constexpr std::string_view ownColumnAndPlayersRow =
    "..5....."
    "..5....."
    "..5.111.";
constexpr std::string_view ownRowWithGap =
    "55.5....";
// Column 7 and the gap in column 2 would both win. Columns are searched before rows, so 7 is
// expected although it lies further right.
constexpr std::string_view ownColumnAndOwnRow =
    "......5."
    "......5."
    "5.55..5.";
constexpr std::string_view ownColumns2And6 =
    ".5...5.."
    ".5...5.."
    ".5...5..";
// Both ends, columns 1 and 5, can be played. The window that starts further left is met first,
// which gives column 1.
constexpr std::string_view playersRowWithFreeEnds =
    ".111....";
constexpr std::string_view playersRowWithBottomGap =
    "11.1....";
// The player's three in row 7 has its gap in column 4 over an empty cell: a stone of the
// computer's there would let the player in on top, so the column is vetoed. The search then goes
// on to row 8 and blocks in column 5, and the flag set on the way remains.
constexpr std::string_view vetoBeforeBlock =
    "111....."
    "551..111";
// The gap in column 4 would complete the computer's own three, not the player's, so the column
// stays free for the random pick.
constexpr std::string_view ownRowOverEmptyCell =
    "555....."
    "115.....";
// clang-format on

const std::vector<Case> cases{
    // The beginner: the random pick.
    {.name = "empty board: the pick stands", .level = Level::beginner, .rows = emptyBoard},
    {.name = "a draw just below 1 picks column 8",
     .level = Level::beginner,
     .rows = emptyBoard,
     .expected = 8,
     .draws = {std::nextafter(1.0, 0.0)}},
    {.name = "a flagged pick is drawn again",
     .level = Level::beginner,
     .rows = emptyBoard,
     .flagsBefore = "00100000",
     .expected = 5,
     .draws = {drawFor(3), drawFor(5)}},
    {.name = "a full column picked is flagged and the choice made afresh",
     .level = Level::beginner,
     .rows = column4Full,
     .expected = 1,
     .draws = {drawFor(4), drawFor(1)},
     .flagsAfter = "00010000"},
    {.name = "a preset full column is flagged and the beginner chooses",
     .level = Level::beginner,
     .rows = column5Full,
     .expected = 2,
     .draws = {drawFor(2)},
     .flagsAfter = "00001000",
     .preset = 5},
    {.name = "all flagged, column 3 full: the column left of it",
     .level = Level::beginner,
     .rows = column3Full,
     .flagsBefore = "11111111",
     .expected = 2,
     .draws = repeated(drawFor(5), 100)},
    {.name = "all flagged, none full: the hundredth pick",
     .level = Level::beginner,
     .rows = emptyBoard,
     .flagsBefore = "11111111",
     .expected = 6,
     .draws = repeated(drawFor(1), 99, {drawFor(6)})},
    {.name = "all flagged, columns 1 and 2 full: the first column with room",
     .level = Level::beginner,
     .rows = columns1And2Full,
     .flagsBefore = "11111111",
     .expected = 3,
     .draws = repeated(drawFor(4), 100)},
    // The beginner: the open pair comes first, then the last split pair.
    {.name = "open pair in row 8: the cell left of it",
     .level = Level::beginner,
     .rows = openPair,
     .expected = 2,
     .draws = {drawFor(8)}},
    {.name = "open pair over an empty cell: the pick stands",
     .level = Level::beginner,
     .rows = openPairOverEmptyCell},
    {.name = "pair in columns 2 and 3: no window starts at column 1",
     .level = Level::beginner,
     .rows = pairInColumns2And3},
    {.name = "the open pair beats a later split pair",
     .level = Level::beginner,
     .rows = openPairBesideSplitPair,
     .expected = 2,
     .draws = {drawFor(8)}},
    {.name = "the open pair's flagged column: the pick stands, no split pair taken",
     .level = Level::beginner,
     .rows = openPairBesideSplitPair,
     .flagsBefore = "01000000"},
    {.name = "split pair player, gap, player, empty",
     .level = Level::beginner,
     .rows = splitPairPlayerGapPlayer,
     .expected = 3,
     .draws = {drawFor(8)}},
    {.name = "split pair player, gap, empty, player",
     .level = Level::beginner,
     .rows = splitPairPlayerGapEmptyPlayer,
     .expected = 3,
     .draws = {drawFor(8)}},
    {.name = "split pair empty, gap, player, player",
     .level = Level::beginner,
     .rows = splitPairEmptyGap,
     .expected = 5,
     .draws = {drawFor(8)}},
    {.name = "two split pairs in a row: the right one",
     .level = Level::beginner,
     .rows = twoSplitPairsInARow,
     .expected = 5,
     .draws = {drawFor(8)}},
    {.name = "split pairs in rows 6 and 8: the lower one",
     .level = Level::beginner,
     .rows = splitPairsInRows6And8,
     .expected = 3,
     .draws = {drawFor(8)}},

    // The skilled level.
    {.name = "skilled: its own vertical three before the player's row",
     .level = Level::skilled,
     .rows = ownColumnAndPlayersRow,
     .expected = 3},
    {.name = "skilled: its own row across the gap",
     .level = Level::skilled,
     .rows = ownRowWithGap,
     .expected = 3},
    {.name = "skilled: vertical win before a horizontal one",
     .level = Level::skilled,
     .rows = ownColumnAndOwnRow,
     .expected = 7},
    {.name = "skilled: of two vertical wins, the left column",
     .level = Level::skilled,
     .rows = ownColumns2And6,
     .expected = 2},
    {.name = "skilled: the player's row blocked at its left end",
     .level = Level::skilled,
     .rows = playersRowWithFreeEnds,
     .expected = 1},
    {.name = "skilled: the player's column blocked, even when flagged",
     .level = Level::skilled,
     .rows = playersColumn7,
     .flagsBefore = "00000010",
     .expected = 7},
    {.name = "skilled: a row whose ends cannot be played is left",
     .level = Level::skilled,
     .rows = threesOverTwoEmptyCells},
    {.name = "skilled: no three, so the beginner's open pair",
     .level = Level::skilled,
     .rows = openPair,
     .expected = 2,
     .draws = {drawFor(8)}},
    {.name = "skilled: no diagonals", .level = Level::skilled, .rows = diagonalWinOnly},
    {.name = "skilled: blocks the column while the diagonal win goes unseen",
     .level = Level::skilled,
     .rows = diagonalWinAndVerticalBlock,
     .expected = 7},
    {.name = "skilled: no window runs across a row end",
     .level = Level::skilled,
     .rows = acrossRowEnd,
     .expected = 5},

    // The expert level.
    {.name = "expert: empty board, the pick stands", .level = Level::expert, .rows = emptyBoard},
    {.name = "expert: vertical win in column 7 before the row's win in column 2",
     .level = Level::expert,
     .rows = ownColumnAndOwnRow,
     .expected = 7},
    {.name = "expert: its own column before the player's row",
     .level = Level::expert,
     .rows = ownColumnAndPlayersRow,
     .expected = 3},
    {.name = "expert: a diagonal win before blocking a column",
     .level = Level::expert,
     .rows = diagonalWinAndVerticalBlock,
     .expected = 4},
    {.name = "expert: blocks the player's diagonal down to the left",
     .level = Level::expert,
     .rows = diagonalBlock,
     .expected = 5},
    {.name = "expert: blocks the gap in the bottom row",
     .level = Level::expert,
     .rows = playersRowWithBottomGap,
     .expected = 3},
    {.name = "expert: the player's column blocked, even when flagged",
     .level = Level::expert,
     .rows = playersColumn7,
     .flagsBefore = "00000010",
     .expected = 7},
    {.name = "expert: a gap over an empty cell and a stone vetoes its column",
     .level = Level::expert,
     .rows = gapOverEmptyCellAndStone,
     .flagsAfter = "00010000"},
    {.name = "expert: the vetoed column is passed over by the pick",
     .level = Level::expert,
     .rows = gapOverEmptyCellAndStone,
     .expected = 8,
     .draws = {drawFor(4), drawFor(8)},
     .flagsAfter = "00010000"},
    {.name = "expert: a gap over an empty bottom cell vetoes its column",
     .level = Level::expert,
     .rows = gapOverEmptyBottomCell,
     .flagsAfter = "00010000"},
    {.name = "expert: a veto met before the block stays",
     .level = Level::expert,
     .rows = vetoBeforeBlock,
     .expected = 5,
     .flagsAfter = "00010000"},
    {.name = "expert: gaps over two empty cells, no block and no veto",
     .level = Level::expert,
     .rows = threesOverTwoEmptyCells},
    {.name = "expert: its own three over an empty cell vetoes nothing",
     .level = Level::expert,
     .rows = ownRowOverEmptyCell},
    {.name = "expert: no window runs across a row end",
     .level = Level::expert,
     .rows = acrossRowEnd,
     .expected = 5},
    {.name = "expert: no diagonal runs across the board's edge",
     .level = Level::expert,
     .rows = acrossDiagonalEnd},
};

// Runs one test for each entry of the table, through expectChoice.
class ColumnChoice : public ::testing::TestWithParam<Case> {
  protected:
    // The state in core is shared by the whole program, so each case starts from a reset one.
    void SetUp() override { resetState(); }

    // Chooses on the case's board with the draws; checks the flags it leaves and that every draw
    // was taken.
    void expectChoice(const std::vector<double>& draws, int expected) {
        const Case& c = GetParam();
        const Board cells = settledBoard(c.rows);
        // A fresh copy for each call, because the choice may set flags in it and the next pick
        // must start from the case's own.
        ColumnFlags flags = flagsOf(c.flagsBefore);
        Draws source(draws);
        // Refers to source and does not copy it, so that the draws used up can be counted
        // afterwards.
        const RandomDraw draw = [&] { return source.next(); };
        const int column = c.preset != 0 ? columnToPlay(cells, flags, c.preset, draw)
                                         : chooseColumn(c.level, cells, flags, draw);
        EXPECT_EQ(column, expected);
        // Without flagsAfter the choice must leave the flags as it found them, which also catches
        // a veto set by mistake.
        EXPECT_EQ(digitsOf(flags), c.flagsAfter != nullptr ? c.flagsAfter : c.flagsBefore);
        // The beginner draws before it looks for pairs, so even a case that ends at the open pair
        // uses up its one draw. Wins and blocks at the higher levels take none.
        EXPECT_EQ(source.unused(), 0U);
    }
};

TEST_P(ColumnChoice, PlaysTheExpectedColumn) {
    const Case& c = GetParam();
    // Columns count from 1, so the 0 of pickStands cannot be mistaken for one.
    if (c.expected != pickStands) {
        expectChoice(c.draws, c.expected);
        return;
    }
    // Every pick that meets neither a flag nor a full column is played as it is.
    const Board cells = settledBoard(c.rows);
    // A column that the choice itself vetoes would be drawn again, and the single draw given below
    // would not be enough. So the flags after the choice decide which columns are tried.
    const ColumnFlags flags = flagsOf(c.flagsAfter != nullptr ? c.flagsAfter : c.flagsBefore);
    for (int column = 1; column <= 8; ++column) {
        // A full column has no landing cell and would lead to a second draw as well.
        if (flags[static_cast<std::size_t>(column)] == 0 && landingCell(cells, column) != 0) {
            SCOPED_TRACE("pick " + std::to_string(column));
            // For column 3 the draw is 2.5 / 8 = 0.3125, the middle of the third eighth, well away
            // from the borders between columns.
            expectChoice({drawFor(column)}, column);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, ColumnChoice, ::testing::ValuesIn(cases));

TEST(LandingCell, IsAboveTheTopStoneOrNoneInAFullColumn) {
    // clang-format off
    const Board cells = settledBoard(
        "5......."
        "1......."
        "5......."
        "1......."
        "5......."
        "1......."
        "5..1...."
        "1..5....");
    // clang-format on
    EXPECT_EQ(landingCell(cells, 1), 0);
    // An empty column takes the stone in its bottom row, 8. Column 4 has stones in rows 7 and 8,
    // so the next one lands in row 6.
    EXPECT_EQ(landingCell(cells, 2), cellIndex(2, 8));
    EXPECT_EQ(landingCell(cells, 4), cellIndex(4, 6));
}

TEST(ChooseColumn, ANoRoomBoardIsAFailure) {
    Board cells{};
    // Leaves no column with room, whatever the draw picks.
    cells.fill(playerStone);
    ColumnFlags flags{};
    // Gives the same value as often as it is asked, so the end has to come from the choice itself
    // and not from a lack of draws.
    const RandomDraw draw = [] { return 0.5; };
    EXPECT_THROW(chooseColumn(Level::beginner, cells, flags, draw), Failure);
}

}  // namespace
}  // namespace kolumbra
