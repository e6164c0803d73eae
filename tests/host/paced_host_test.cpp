// The window's host on the emulated machine's time: what it counts, where keys reach the
// program, and what a recording of it says.
#include "host/script/paced_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/script/script_recorder.h"
#include "platform/failure.h"
#include "support/temporary_folder.h"
#include "support/wall_clock_host.h"

namespace kolumbra {
namespace {

using testing::WallClockHost;

constexpr KeyEvent x{Key::character, 'x'};
constexpr KeyEvent y{Key::character, 'y'};

class PacedHostTest : public ::testing::Test {
  protected:
    // The recording's lines after its header, without their comments and padding.
    std::vector<std::string> recorded() const {
        std::ifstream file(path_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            line = line.substr(0, line.find('#'));
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty() && !line.starts_with("time:")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    const testing::TemporaryFolder folder_{"paced"};
    std::filesystem::path path_ = folder_ / "recorded.script";
};

TEST_F(PacedHostTest, TimeSpentOutsideTheWaitsIsMadeUpOrLeftBehindNeverCounted) {
    WallClockHost wall;
    PacedHost paced(wall);
    paced.waitUntil(0.5, Wake::atDeadline);
    wall.stallNextPresent(0.25);
    paced.present(Frame{});
    EXPECT_EQ(paced.now(), 0.5) << "no time passes outside a wait";
    paced.waitUntil(1, Wake::atDeadline);
    EXPECT_EQ(paced.now(), 1);
    EXPECT_DOUBLE_EQ(wall.now(), 1) << "the next wait made the stall up";
    wall.stallNextPresent(0.75);
    paced.present(Frame{});
    paced.waitUntil(1.5, Wake::atDeadline);
    EXPECT_EQ(paced.now(), 1.5) << "a wait ends at its time";
    EXPECT_DOUBLE_EQ(wall.now(), 1.75) << "what it could not make up is left behind";
    paced.waitUntil(2, Wake::atDeadline);
    EXPECT_DOUBLE_EQ(wall.now(), 2.25);
}

// Every wait ends up to a millisecond late and every call outside the waits takes up to as long,
// as in the window: the emulated clock follows the wall clock all the same. A program that waits
// for a key tick by tick, as the player's move does while the bar runs, gets keys 10.003 s apart
// 10.003 s apart, not less by every wait's lateness summed.
TEST_F(PacedHostTest, WaitsThatEndLateLeaveTheClockWhereTheWallClockIs) {
    WallClockHost wall({{0.5, x}, {10.503, y}}, 0.001, 7);
    PacedHost paced(wall);
    std::vector<double> keys_s;
    for (int tick = 1; keys_s.size() < 2; ++tick) {
        ASSERT_LT(tick, 1000) << "the keys never came";
        paced.waitUntil(tick / 18.2, Wake::onInput);
        while (paced.nextKey()) {
            keys_s.push_back(paced.now());
        }
    }
    EXPECT_NEAR(keys_s[1] - keys_s[0], 10.003, 0.0025);
    EXPECT_NEAR(wall.now() - paced.now(), 0, 0.003);
}

// A tone starts when the program starts it, also when the program has been busy since its last
// wait; a melody goes on gapless all the same.
TEST_F(PacedHostTest, TonesStartOnTheWallClockWhenStartedAndMelodiesStayGapless) {
    WallClockHost wall;
    PacedHost paced(wall);
    paced.waitUntil(1, Wake::atDeadline);
    paced.sound({1, 0.25, 440});
    paced.waitUntil(1.25, Wake::atDeadline);
    wall.stallNextPresent(0.005);
    paced.present(Frame{});
    paced.sound({1.25, 0.25, 660});
    paced.waitUntil(2, Wake::atDeadline);
    wall.stallNextPresent(0.02);
    paced.present(Frame{});
    paced.sound({2, 0.1, 880});
    ASSERT_EQ(wall.tones().size(), 3U);
    EXPECT_DOUBLE_EQ(wall.tones()[0].start_s, 1);
    EXPECT_DOUBLE_EQ(wall.tones()[1].start_s, 1.25) << "right after the first, not 5 ms later";
    EXPECT_DOUBLE_EQ(wall.tones()[2].start_s, 2.02) << "after a silence: at once";
}

// A key that comes into a wait for input ends it, on the millisecond after the wait began; a
// key typed while the program is busy waits for its first look at the keyboard after a wait.
TEST_F(PacedHostTest, KeysComeWhereAScriptWouldTypeThemAndAreRecordedSo) {
    WallClockHost wall({{1.23456, x}, {1.6, y}, {1.61, x}});
    PacedHost paced(wall);
    ScriptRecorder recorder(path_.string(), false, 43200);
    recorder.begin();
    paced.record(recorder);

    paced.waitUntil(0.5, Wake::atDeadline);
    EXPECT_FALSE(paced.nextKey());
    paced.waitUntil(3, Wake::onInput);
    EXPECT_DOUBLE_EQ(paced.now(), 1.235);
    EXPECT_EQ(paced.nextKey()->character, 'x');
    EXPECT_FALSE(paced.nextKey());

    paced.waitUntil(1.5, Wake::atDeadline);
    EXPECT_FALSE(paced.nextKey());
    wall.stallNextPresent(0.15);
    paced.present(Frame{});
    EXPECT_FALSE(paced.nextKey()) << "only the first look after a wait takes keys in";
    paced.waitUntil(1.75, Wake::atDeadline);
    EXPECT_EQ(paced.nextKey()->character, 'y');
    EXPECT_EQ(paced.nextKey()->character, 'x');
    EXPECT_FALSE(paced.nextKey());
    EXPECT_EQ(recorded(),
              (std::vector<std::string>{"wait:0.735 x", "after:0.5 y", "after:0 x", "after:0"}));
}

TEST_F(PacedHostTest, AClosedWindowEndsTheSessionWhereAScriptOfItEnds) {
    WallClockHost wall({{0.25, x}});
    wall.closeAt(2.3456);
    PacedHost paced(wall);
    ScriptRecorder recorder(path_.string(), false, 43200);
    recorder.begin();
    paced.record(recorder);
    paced.waitUntil(1, Wake::onInput);
    EXPECT_EQ(paced.nextKey()->character, 'x');
    EXPECT_THROW(paced.waitUntil(5, Wake::atDeadline), WindowClosed);
    EXPECT_DOUBLE_EQ(paced.now(), 2.346);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"wait:0.25 x", "after:2.096"}));
}

}  // namespace
}  // namespace kolumbra
