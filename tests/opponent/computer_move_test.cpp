#include "opponent/computer_move.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/state.h"
#include "host/headless/headless_host.h"
#include "opponent/boards.h"
#include "opponent/column_choice.h"
#include "opponent/levels.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "platform/time_of_day.h"
#include "screens/game_screen.h"

namespace kolumbra {
namespace {

using namespace testing;

constexpr int stripLeft = 17;
constexpr int stripTop = 10;
constexpr int stripRight = 423;
constexpr int stripBottom = 48;
// The block starts 22 pixels left of the stone's centre, so a stone centred on x 386 over column 8
// has its block at 386 - 22 = 364.
constexpr int waitingBlockX = 364;
// A block found in the strip starts at 17 - 2 = 15 or further right, so -1 cannot be mistaken for
// a position.
constexpr int noStone = -1;

// Where the stone's block ends over each column.
constexpr int blockXOver(int column) {
    return cellCentre(column, 8).x - 22;
}

// A headless host that looks at the strip above the board and at one hole whenever the program
// has spent some time: while it draws, and while it waits.
class StripWatcher final : public Host {
  public:
    struct Sample {
        double time_s;
        int blockX;  // the left edge of the stone's block, or noStone
        bool onlyTheStone;
        int holeColour;
    };

    double now() override { return headless.now(); }
    // The wait is passed on first so that the sample carries the time at its end. Until the
    // fixture sets ega there is no page to read, so waits before that leave no samples.
    void waitUntil(double time_s, Wake wake) override {
        headless.waitUntil(time_s, wake);
        if (ega != nullptr) {
            record();
        }
    }
    std::optional<KeyEvent> nextKey() override { return headless.nextKey(); }
    void present(const Frame& frame) override { headless.present(frame); }
    bool showsPictures() const override { return headless.showsPictures(); }
    void sound(const ToneSegment& segment) override { headless.sound(segment); }

    // The stone's block positions in the order they were seen.
    std::vector<int> positions() const {
        // Samples with an empty strip are skipped, and a position is kept only when it differs
        // from the last one kept: 364, 364, 360, noStone gives 364, 360.
        std::vector<int> seen;
        for (const Sample& sample : samples) {
            if (sample.blockX != noStone && (seen.empty() || seen.back() != sample.blockX)) {
                seen.push_back(sample.blockX);
            }
        }
        return seen;
    }

    HeadlessHost headless{std::vector<ScriptToken>{}};
    const Ega* ega = nullptr;
    PixelPoint watchedHole{};
    std::vector<Sample> samples;

  private:
    // The stone is found by its light red rim, 20 pixels left of its centre on its middle row.
    void record() {
        // The scan runs from the left and stops at the first rim pixel. The rim lies two pixels
        // inside the block, so a hit at x 366 gives 364.
        int blockX = noStone;
        for (int x = stripLeft; x <= stripRight && blockX == noStone; ++x) {
            if (ega->pixel(x, 30) == stoneLightColour(Side::computer)) {
                blockX = x - 2;
            }
        }
        bool onlyTheStone = true;
        for (int y = stripTop; y <= stripBottom; ++y) {
            for (int x = stripLeft; x <= stripRight; ++x) {
                const bool inBlock = x >= blockX && x < blockX + 47 && y >= 15 && y <= 47;
                // Without a stone blockX is -1, and inBlock would still hold for x up to 45. The
                // test for noStone keeps those pixels under the check, so an empty strip passes
                // only if it has colour 7 throughout.
                if (!(blockX != noStone && inBlock) && ega->pixel(x, y) != 7) {
                    onlyTheStone = false;
                }
            }
        }
        samples.push_back({now(), blockX, onlyTheStone, ega->pixel(watchedHole.x, watchedHole.y)});
    }
};

// clang-format off
constexpr std::string_view gapOverEmptyBottomCellAndOwnRow =
    "111....."
    "551.555.";
// clang-format on

class ComputerMove : public ::testing::Test {
  protected:
    void SetUp() override {
        resetState();
        setScreenMode(ScreenMode::graphics);
        drawGameScreen();
        drawBoardHoles();
        soundOn = 1;
        // Set last, so that the samples begin with the test's own calls and not with the drawing
        // of the screen.
        host.ega = &machine.ega();
    }

    // The stone as a level leaves it for the drop into its column.
    void presetColumn(int column) {
        showWaitingStone();
        moveColumn = static_cast<std::int16_t>(column);
        // Marks moveColumn as already decided, so that computerMove tries this column before
        // making a choice of its own. The tests expect the mark back at 0 after the move.
        columnChosen = 1;
    }

    // The first sample from `from` on whose stone is at blockX (noStone: the strip is empty).
    std::size_t firstSampleWith(int blockX, std::size_t from = 0) const {
        // A search without a match returns samples.size(). Passed on as `from`, that value comes
        // back unchanged, so checking the last of two chained searches covers both.
        std::size_t at = from;
        while (at < host.samples.size() && host.samples[at].blockX != blockX) {
            ++at;
        }
        return at;
    }

    // The machine is built from the host and the installation from the machine. Members are
    // constructed in the order they are declared, so these three must stay in this order.
    StripWatcher host;
    Machine machine{host, 12 * 3600.0, 1.0 / 60};
    MachineInstallation installation{machine};
};

TEST_F(ComputerMove, WaitingStoneIsTakenWithItsStripMargins) {
    showWaitingStone();
    const Ega& ega = machine.ega();
    EXPECT_EQ(ega.pixel(386, 30), stoneDarkColour(Side::computer));
    EXPECT_EQ(ega.pixel(366, 30), stoneLightColour(Side::computer));
    EXPECT_EQ(ega.pixel(408, 32), stoneDarkColour(Side::computer)) << "the shadow's edge";
    ASSERT_EQ(stoneImage.width, 47);
    ASSERT_EQ(stoneImage.height, 33);
    for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < 47; ++x) {
            // The image is stored row by row, so its pixel (x, y) is at y * 47 + x. It must match
            // the page at (364 + x, 15 + y), where the stone waits.
            ASSERT_EQ(stoneImage.attributes[static_cast<std::size_t>(y * 47 + x)],
                      ega.pixel(364 + x, 15 + y))
                << "(" << x << "," << y << ")";
        }
        EXPECT_EQ(stoneImage.attributes[static_cast<std::size_t>(y * 47)], 7) << "left margin";
    }
}

TEST_F(ComputerMove, StoneWaitsOverColumn8SlidesRestsAndLandsRed) {
    board = settledBoard(openPair);
    host.watchedHole = cellCentre(2, 8);
    computerMove();

    const std::vector<int> seen = host.positions();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), waitingBlockX);
    EXPECT_EQ(seen.back(), blockXOver(2));
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend())) << "the stone only moves left";
    EXPECT_GT(seen.size(), static_cast<std::size_t>(waitingBlockX - blockXOver(2)) / 4)
        << "the slide is seen, not a jump";
    for (const auto& sample : host.samples) {
        if (sample.blockX != noStone) {
            ASSERT_TRUE(sample.onlyTheStone) << "a trail beside the block at " << sample.blockX;
        }
    }

    // It rests over its column for half a second with the hole still empty, then the strip is
    // cleared and the hole is red: at the tenth tick after the one in which it arrived. Each is
    // drawn right after the wait before the first sample that shows it.
    const std::size_t arrived = firstSampleWith(blockXOver(2));
    const std::size_t cleared = firstSampleWith(noStone, arrived);
    ASSERT_GT(arrived, 0U);
    ASSERT_LT(cleared, host.samples.size());
    EXPECT_EQ(host.samples[arrived].holeColour, 7);
    const double arrivedTick = std::floor(host.samples[arrived - 1].time_s * clockTicksPerSecond);
    EXPECT_NEAR(host.samples[cleared - 1].time_s * clockTicksPerSecond, arrivedTick + 10, 1e-6);

    const Ega& ega = machine.ega();
    for (int y = stripTop; y <= stripBottom; ++y) {
        for (int x = stripLeft; x <= stripRight; ++x) {
            ASSERT_EQ(ega.pixel(x, y), 7) << "strip at (" << x << "," << y << ")";
        }
    }
    const auto [x, y] = cellCentre(2, 8);
    EXPECT_EQ(ega.pixel(x, y), stoneDarkColour(Side::computer));
    EXPECT_EQ(ega.pixel(x + 15, y), stoneDarkColour(Side::computer));
    EXPECT_EQ(ega.pixel(x - 20, y), holeRimColour);

    ASSERT_EQ(host.headless.tones().size(), 1U);
    EXPECT_EQ(host.headless.tones().front().frequency_hz, 400);
    EXPECT_NEAR(host.headless.tones().front().duration_s, 0.1 / 18.2, 1e-6);

    EXPECT_EQ(board[static_cast<std::size_t>(cellIndex(2, 8))], computerStone);
    EXPECT_EQ(moveColumn, 2);
    EXPECT_EQ(columnChosen, 0);
}

TEST_F(ComputerMove, IsSilentWithTheSoundOff) {
    soundOn = 0;
    computerMove();
    EXPECT_TRUE(host.headless.tones().empty());
    // The column is read back from moveColumn, since the test does not depend on which one was
    // picked.
    EXPECT_EQ(board[static_cast<std::size_t>(cellIndex(moveColumn, 8))], computerStone);
}

TEST_F(ComputerMove, InColumn8TheStoneStaysWhereItWaits) {
    presetColumn(8);
    computerMove();
    EXPECT_EQ(host.positions(), std::vector<int>{waitingBlockX});
    EXPECT_EQ(board[static_cast<std::size_t>(cellIndex(8, 8))], computerStone);
}

TEST_F(ComputerMove, SlideFromColumn8To1TakesAboutHalfASecond) {
    presetColumn(1);
    // Taken after the waiting stone is drawn, so only the time spent in computerMove counts.
    const double start_s = host.now();
    computerMove();
    const std::size_t arrived = firstSampleWith(blockXOver(1));
    ASSERT_LT(arrived, host.samples.size());
    const double slide_s = host.samples[arrived].time_s - start_s;
    RecordProperty("slide_s", std::to_string(slide_s));
    EXPECT_GE(slide_s, 0.4);
    EXPECT_LE(slide_s, 0.7);
}

TEST_F(ComputerMove, PresetFullColumnIsFlaggedAndOneStoneGoesElsewhere) {
    board = settledBoard(column5Full);
    const Board before = board;
    presetColumn(5);
    computerMove();

    std::vector<int> changed;
    // Cells are numbered from 1 to 64. Comparing all of them with the copy shows that one stone
    // was added and that the full column kept its own.
    for (int cell = 1; cell <= 64; ++cell) {
        if (board[static_cast<std::size_t>(cell)] != before[static_cast<std::size_t>(cell)]) {
            changed.push_back(cell);
        }
    }
    ASSERT_EQ(changed.size(), 1U);
    EXPECT_EQ(board[static_cast<std::size_t>(changed[0])], computerStone);
    EXPECT_EQ(columnOf(changed[0]), moveColumn);
    EXPECT_NE(moveColumn, 5);
    EXPECT_EQ(columnBlocked[5], 1);
    EXPECT_EQ(columnChosen, 0);
}

TEST_F(ComputerMove, LevelsHandTheirCellOverForOneMoveOnly) {
    for (const Level level : {Level::skilled, Level::expert}) {
        // SetUp prepares only the first round; the second would otherwise start with the state
        // left by the level before it.
        resetState();
        soundOn = 1;
        board = settledBoard(playersColumn7);
        levelMove(level);
        EXPECT_EQ(board[static_cast<std::size_t>(cellIndex(7, 5))], computerStone);
        EXPECT_EQ(moveColumn, 7);
        EXPECT_EQ(columnChosen, 0);

        // The beginner's next move makes its own choice: the open pair, not column 7 again.
        board = settledBoard(openPair);
        computerMove();
        EXPECT_EQ(moveColumn, 2);
    }
}

TEST_F(ComputerMove, ExpertVetoHoldsUntilAStoneGoesIntoItsColumn) {
    board = settledBoard(gapOverEmptyBottomCell);
    levelMove(Level::expert);
    EXPECT_EQ(columnBlocked[4], 1);
    EXPECT_NE(moveColumn, 4);

    // At the beginner level the flag still keeps the pick out of the column.
    computerMove();
    EXPECT_EQ(columnBlocked[4], 1);
    EXPECT_NE(moveColumn, 4);

    // A win in the flagged column is taken, and the drop clears the flag.
    board = settledBoard(gapOverEmptyBottomCellAndOwnRow);
    levelMove(Level::expert);
    EXPECT_EQ(moveColumn, 4);
    EXPECT_EQ(board[static_cast<std::size_t>(cellIndex(4, 8))], computerStone);
    EXPECT_EQ(columnBlocked[4], 0);
}

// The procedures play the column the bare-board choice names, with its flags, taking the same
// random draws.
TEST_F(ComputerMove, DrawnMovesFollowTheBareBoardChoice) {
    struct Case {
        Level level;
        std::string_view rows;
        const char* flags;
    };
    for (const Case& c : {
             Case{Level::beginner, emptyBoard, "00000000"},
             Case{Level::beginner, column5Full, "00000000"},
             Case{Level::beginner, column3Full, "11111111"},
             Case{Level::skilled, openPair, "00000000"},
             Case{Level::expert, gapOverEmptyCellAndStone, "00000000"},
         }) {
        for (const double seed : {1.0, 2.0, 3.0}) {
            Board cells = settledBoard(c.rows);
            ColumnFlags expectedFlags = flagsOf(c.flags);
            seedRandom(seed);
            const int expected = chooseColumn(c.level, cells, expectedFlags, randomUnit);
            // chooseColumn only names a column and drops no stone. The drop clears the flag of the
            // column it plays, so the expectation clears it by hand.
            expectedFlags[static_cast<std::size_t>(expected)] = 0;
            // Drawn before the generator is seeded again. If levelMove takes as many draws as
            // chooseColumn did, the draw that follows it equals this one.
            const double nextDraw = randomUnit();

            board = settledBoard(c.rows);
            columnBlocked = flagsOf(c.flags);
            seedRandom(seed);
            levelMove(c.level);
            EXPECT_EQ(moveColumn, expected) << c.rows << " seed " << seed;
            EXPECT_EQ(digitsOf(columnBlocked), digitsOf(expectedFlags)) << c.rows;
            EXPECT_EQ(randomUnit(), nextDraw) << c.rows;
        }
    }
}

}  // namespace
}  // namespace kolumbra
