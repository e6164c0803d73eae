// A session in the window, recorded as it goes, replays as a scripted run to the same end: the
// real game on the window's paced host, over a wall clock whose calls take time and whose keys
// come when they come, also while the program is busy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/run_report.h"
#include "host/headless/headless_host.h"
#include "host/script/paced_host.h"
#include "host/script/script.h"
#include "host/script/script_recorder.h"
#include "platform/machine.h"
#include "support/temporary_folder.h"
#include "support/wall_clock_host.h"

namespace kolumbra {
namespace {

using testing::WallClockHost;

constexpr double startOfDay_s = 17 * 3600 + 5 * 60 + 9.876;

// A whole game: the logo cut short, think time 5 s, the skilled level, a new game the player
// begins; moves, two of them typed in a hurry, Esc and continue, a time-out, a new game the
// computer begins. Waits are wall-clock seconds between the keys.
constexpr const char* wholeGame =
    "wait:0.8 Space wait:1 Enter wait:1 "
    "Down Down Down Down Down Down Down Enter Up Up Up Up Enter Up Up Up Enter "
    "wait:0.5 j wait:1 Right wait:0.3 Right wait:0.3 Down wait:3 "
    "Right Right wait:0.5 Down wait:3 Esc wait:0.5 Down wait:0.3 Enter wait:0.5 Left wait:0.5 "
    "Down wait:10 Enter wait:0.5 n wait:3 Down";

struct End {
    std::string state;
    std::vector<std::uint32_t> picture;
    bool operator==(const End&) const = default;
};

// A failure shows the states; pictures are only told apart.
void PrintTo(const End& end, std::ostream* out) {
    *out << end.state << "(picture "
         << std::hash<std::string_view>{}(
                std::string_view(reinterpret_cast<const char*>(end.picture.data()),
                                 end.picture.size() * sizeof(std::uint32_t)))
         << ")";
}

End endOf(Machine& machine) {
    Frame frame;
    machine.ega().render(frame, true);
    return {describeState(machine), frame.rgb};
}

// The keys of a script of waits and keys, arriving on the wall clock, each moved by up to
// `spread_s` either way.
std::vector<WallClockHost::Arrival> arrivals(const char* keys, double spread_s, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> shift(-spread_s, spread_s);
    std::vector<WallClockHost::Arrival> coming;
    double at_s = 0;
    for (const ScriptToken& token : parseScript(keys).tokens) {
        if (token.kind == ScriptToken::Kind::wait) {
            at_s += token.seconds;
        } else {
            at_s = std::max(at_s + 0.05 + shift(random), coming.empty() ? 0 : coming.back().at_s);
            coming.push_back({at_s, token.key});
        }
    }
    return coming;
}

class SessionReplay : public ::testing::Test {
  protected:
    // Plays the game in the "window" until it is closed or quit, recording it to path_.
    End playInWindow(WallClockHost& wall) {
        PacedHost paced(wall);
        ScriptRecorder recorder(path_.string(), true, startOfDay_s);
        recorder.begin();
        paced.record(recorder);
        // Another display rate than a scripted run's: frames fall elsewhere.
        Machine machine(paced, startOfDay_s, 1.0 / 75);
        if (playUntilEnd(machine)) {
            recorder.programEnded();
        }
        return endOf(machine);
    }

    static End replay(const std::filesystem::path& recording) {
        std::ifstream file(recording);
        std::stringstream text;
        text << file.rdbuf();
        Script script = parseScript(text.str());
        EXPECT_EQ(script.startOfDay_s, startOfDay_s);
        HeadlessHost host(std::move(script.tokens));
        Machine machine(host, script.startOfDay_s.value_or(0), 1.0 / 60);
        playUntilEnd(machine);
        return endOf(machine);
    }

    // The game played in the "window" to `keys` and killed at a wall time: the replay of what
    // the recording held then, and the game as it was at that moment.
    std::pair<End, End> killedAt(double killAt_s, const char* keys) {
        WallClockHost wall(arrivals(keys, 0, 1), 0.002);
        wall.closeAt(60);
        End atKill;
        Machine* running = nullptr;
        wall.during(killAt_s, [&] {
            std::filesystem::copy_file(path_, killed_,
                                       std::filesystem::copy_options::overwrite_existing);
            atKill = endOf(*running);
        });
        PacedHost paced(wall);
        ScriptRecorder recorder(path_.string(), true, startOfDay_s);
        recorder.begin();
        paced.record(recorder);
        Machine machine(paced, startOfDay_s, 1.0 / 75);
        running = &machine;
        playUntilEnd(machine);
        return {replay(killed_), atKill};
    }

    const testing::TemporaryFolder folder_{"session"};
    std::filesystem::path path_ = folder_ / "recorded.script";
    std::filesystem::path killed_ = folder_ / "killed.script";
};

TEST_F(SessionReplay, AWholeGameClosedDuringAMoveReplaysToTheSameEnd) {
    WallClockHost wall(arrivals(wholeGame, 0, 1), 0.002);
    wall.stallNextPresent(0.1);  // as when the audio device opens
    wall.closeAt(41.5);
    const End window = playInWindow(wall);
    EXPECT_NE(window.state.find("levelName=KÖNNER"), std::string::npos) << window.state;
    std::ifstream file(path_);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("\nafter:"), std::string::npos) << "keys typed ahead\n" << text.str();
    EXPECT_EQ(replay(path_), window);
}

// However the keys fall (into waits for input, into animations, into the discards of typed-ahead
// keys) and wherever the window is closed, the replay ends as the window did.
TEST_F(SessionReplay, KeysAtAnyMomentAndAnyCloseReplayToTheSameEnd) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        WallClockHost wall(arrivals(wholeGame, 0.3, seed), 0.003, seed);
        std::mt19937 random(seed);
        wall.closeAt(std::uniform_real_distribution<double>(20, 45)(random));
        const End window = playInWindow(wall);
        EXPECT_EQ(replay(path_), window) << "seed " << seed;
    }
}

TEST_F(SessionReplay, AQuitReplaysToTheProgramsEnd) {
    WallClockHost wall(arrivals("wait:4 Enter wait:1.5 Enter wait:0.5 j wait:0.5 Down wait:3 Esc "
                                "wait:0.5 Up wait:0.5 Enter",
                                0, 1),
                       0.002);
    wall.closeAt(60);
    const End window = playInWindow(wall);
    EXPECT_NE(window.state.find("screen=text"), std::string::npos) << "the curtain closed";
    EXPECT_EQ(replay(path_), window);
}

// A kill leaves the recording as it was in the wait the program was in: it replays to that
// moment, the clock within the wait.
TEST_F(SessionReplay, ARecordingLeftByAKillReplaysToTheMomentOfTheKill) {
    for (const double killAt_s : {14.2, 27.05, 33.3}) {
        const auto [replayed, atKill] = killedAt(killAt_s, wholeGame);
        const auto withoutClock = [](std::string state) {
            return state.substr(0, state.find("clock="));
        };
        EXPECT_EQ(withoutClock(replayed.state), withoutClock(atKill.state)) << killAt_s;
        EXPECT_EQ(replayed.picture, atKill.picture) << killAt_s;
    }
}

// A long wait for a key (the title screen waits for ever) is recorded as it goes on: a kill
// after idling there loses at most a second of it.
TEST_F(SessionReplay, AKillAfterALongIdleLosesAtMostASecond) {
    for (const double killAt_s : {5.5, 12.0, 30.25}) {
        const auto [replayed, atKill] = killedAt(killAt_s, "wait:0.8 Space");
        const std::string& state = replayed.state;
        const double clock_s = std::stod(state.substr(state.find("clock=") + 6));
        EXPECT_NEAR(clock_s, startOfDay_s + killAt_s, 1.0) << killAt_s;
        EXPECT_EQ(replayed.picture, atKill.picture) << killAt_s;
    }
}

}  // namespace
}  // namespace kolumbra
