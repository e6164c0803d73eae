// kolumbra_soak: many sessions of random keys for the whole program on the headless host, each
// checked as it runs; some of them also run by the real program, which must end with status 0,
// say nothing on stderr and leave the same state and picture.
//
//   kolumbra_soak [--sessions N | --keys N] [--seed S] [--keys-per-session K]
//                 [--binary PATH [--every N]] [--hang-seconds T]   (--help tells more)

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/script/script.h"
#include "host/script/time_of_day_text.h"
#include "soak/command_line.h"
#include "soak/invariants.h"
#include "soak/run.h"
#include "soak/session.h"
#include "support/temporary_folder.h"

namespace {

using namespace kolumbra::soak;
using kolumbra::secondsText;
using kolumbra::timeOfDayText;
namespace fs = std::filesystem;

struct Options {
    std::uint64_t sessions = 100;
    std::uint64_t keys = 0;  // when given, sessions run until this many keys are typed
    std::uint64_t seed = 1;
    int keysPerSession = 200;
    std::string binary;
    // main takes a remainder by this, so it must not be 0.
    std::uint64_t every = 10;
    int hangSeconds = 120;
};

const char* const usage =
    "usage: kolumbra_soak [OPTION...]\n"
    "  --sessions N          run N sessions (default 100)\n"
    "  --keys N              run sessions until N keys have been typed, instead\n"
    "  --seed S              the first session's seed (default 1); the next ones follow it\n"
    "  --keys-per-session K  about K keys a session on average (default 200)\n"
    "  --binary PATH         also run sessions that a script holds whole through the program\n"
    "  --every N             ... every N-th of them (default 10)\n"
    "  --hang-seconds T      a session that runs longer than T s hangs (default 120)\n";

// Words are read from left to right, and a repeated option replaces its earlier value. --help ends
// the process as soon as it is reached, so an unknown word before it still throws.
Options parseOptions(int argc, char** argv) {
    const std::string tool = "kolumbra_soak";
    Options options;
    const std::vector<std::string> words(argv + 1, argv + argc);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& name = words[i];
        if (name == "--help") {
            std::cout << usage;
            std::exit(0);
        }
        // Steps i on to the value, which the loop then passes over, so a branch may call it only
        // once. With the words --seed 7 --every 3, i goes from 0 to 1 here and the loop's own step
        // brings it to 2, at --every.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= words.size()) {
                throw std::invalid_argument("kolumbra_soak: " + name + " needs a value");
            }
            return words[++i];
        };
        if (name == "--sessions") {
            options.sessions = positiveOption(tool, name, value());
        } else if (name == "--keys") {
            options.keys = positiveOption(tool, name, value());
        } else if (name == "--seed") {
            options.seed = positiveOption(tool, name, value());
        } else if (name == "--keys-per-session") {
            options.keysPerSession = static_cast<int>(positiveOption(tool, name, value()));
        } else if (name == "--binary") {
            options.binary = value();
        } else if (name == "--every") {
            options.every = positiveOption(tool, name, value());
        } else if (name == "--hang-seconds") {
            options.hangSeconds = static_cast<int>(positiveOption(tool, name, value()));
        } else {
            throw std::invalid_argument("kolumbra_soak: unknown argument '" + name +
                                        "'; see kolumbra_soak --help");
        }
    }
    return options;
}

// Ends the process, naming the session, when one session has run longer than it may: a loop
// that never waits would otherwise hold the soak for ever.
class HangWatch {
  public:
    explicit HangWatch(int limit_s)
        : thread_([this, limit_s](std::stop_token stop) { watch(stop, limit_s); }) {}

    // The time counts until the next call, so it takes in checkProgram and the report as well as
    // the run in this process.
    void started(std::uint64_t seed) {
        seed_ = seed;
        since_ = std::chrono::steady_clock::now().time_since_epoch().count();
    }

  private:
    void watch(std::stop_token stop, int limit_s) {
        std::mutex mutex;
        std::unique_lock lock(mutex);
        std::condition_variable_any wake;
        while (!stop.stop_requested()) {
            // Nothing notifies this condition: the wait lasts a second, or ends early when the
            // jthread's destructor requests a stop. With a look each second, a limit of 120 s is
            // noticed at about 121 s.
            wake.wait_for(lock, stop, std::chrono::seconds(1), [] { return false; });
            const auto since = std::chrono::steady_clock::time_point(
                std::chrono::steady_clock::duration(since_.load()));
            if (std::chrono::steady_clock::now() - since > std::chrono::seconds(limit_s)) {
                std::fprintf(stderr,
                             "kolumbra_soak: session %llu has run for more than %d s: it hangs; "
                             "rerun it with --seed %llu --sessions 1\n",
                             static_cast<unsigned long long>(seed_.load()), limit_s,
                             static_cast<unsigned long long>(seed_.load()));
                // The main thread may be stuck in a loop, so this thread ends the process for it.
                // No destructor runs, and a temporary folder made for --binary stays behind.
                std::abort();
            }
        }
    }

    std::atomic<std::uint64_t> seed_{0};
    std::atomic<std::chrono::steady_clock::rep> since_{
        std::chrono::steady_clock::now().time_since_epoch().count()};
    // Declared last: the thread reads seed_ and since_, which must exist before it starts, and on
    // destruction it is stopped and joined before they go.
    std::jthread thread_;
};

// Takes the bytes as they are, so that pictures can be compared too. A file that cannot be opened
// reads as empty.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string shellWord(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The same session through the real program: what differs from the run in this process, which
// ended in `endState` and wrote its picture to here.png in `dir`.
std::vector<std::string> checkProgram(const std::string& binary, const Session& session,
                                      const std::string& endState, const fs::path& dir) {
    // The stream is a temporary that closes at the end of this statement, so the script is written
    // out before the program opens it.
    std::ofstream(dir / "script.txt") << session.script << '\n';
    // The session's start time and limit go along, since both runs need the same virtual clock to
    // end alike.
    const std::string command =
        shellWord(fs::path(binary)) + " --headless --script " + shellWord(dir / "script.txt") +
        " --time " + timeOfDayText(session.startOfDay_s) + " --max-seconds " +
        secondsText(session.maxSeconds) + " --state " + shellWord(dir / "state.txt") +
        " --screenshot " + shellWord(dir / "there.png") + " 2>" + shellWord(dir / "stderr.txt");
    const int status = std::system(command.c_str());
    std::vector<std::string> problems;
    // Anything but a normal exit fails the first test. The message shows the raw wait status: on
    // Linux an exit with 1 appears as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problems.push_back("the program ended with status " + std::to_string(status) + ": " +
                           command);
    }
    if (const std::string errors = read(dir / "stderr.txt"); !errors.empty()) {
        problems.push_back("the program wrote on stderr: " + errors);
    }
    if (read(dir / "state.txt") != endState) {
        problems.emplace_back("the program's --state differs from the session's end state");
    }
    if (read(dir / "there.png") != read(dir / "here.png")) {
        problems.emplace_back("the program's --screenshot differs from the session's picture");
    }
    return problems;
}

std::string screensSeen(std::uint32_t screens) {
    // A name's position is its bit number in screens, so the order here must follow the bits. For
    // example 37, with bits 0, 2 and 5 set, gives "logo, title, game"; bits above 5 are ignored.
    static constexpr const char* names[] = {"logo",         "error",       "title",
                                            "instructions", "information", "game"};
    std::string seen;
    for (unsigned screen = 0; screen < std::size(names); ++screen) {
        if ((screens & (1U << screen)) != 0) {
            seen += std::string(seen.empty() ? "" : ", ") + names[screen];
        }
    }
    return seen;
}

void printSummary(const Coverage& coverage, std::uint64_t programRuns, std::uint64_t failed,
                  double cpu_s) {
    std::printf(
        "soak: %llu sessions, %llu keys typed and %llu in bursts, %.1f h of virtual time, %llu "
        "across midnight; %.1f s of CPU\n",
        static_cast<unsigned long long>(coverage.sessions),
        static_cast<unsigned long long>(coverage.keys),
        static_cast<unsigned long long>(coverage.burstKeys), coverage.virtualSeconds / 3600,
        static_cast<unsigned long long>(coverage.midnights), cpu_s);
    std::printf("  screens waiting for a key: %s\n", screensSeen(coverage.screens).c_str());
    std::printf(
        "  games: %llu won by the player, %llu by the computer, %llu drawn; %llu time-outs, "
        "%llu quits\n",
        static_cast<unsigned long long>(coverage.playerWins),
        static_cast<unsigned long long>(coverage.computerWins),
        static_cast<unsigned long long>(coverage.draws),
        static_cast<unsigned long long>(coverage.timeOuts),
        static_cast<unsigned long long>(coverage.quits));
    std::printf("  level x think time x sound seen in a game: %d of %d\n",
                __builtin_popcount(coverage.settings), settingCombinations);
    std::printf("  sessions also run by the program: %llu\n",
                static_cast<unsigned long long>(programRuns));
    std::printf("  sessions with problems: %llu\n", static_cast<unsigned long long>(failed));
}

}  // namespace

// Ends with 0 when no session had problems, 1 when some had, and 2 when the arguments were wrong.
int main(int argc, char** argv) {
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::invalid_argument& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
    // Made only for --binary; without it dir stays an empty path, which is not used because
    // checked is then false. The folder goes when main returns.
    std::optional<kolumbra::testing::TemporaryFolder> folder;
    if (!options.binary.empty()) {
        folder.emplace("soak");
    }
    const fs::path dir = folder ? folder->path() : fs::path();
    HangWatch hangWatch(options.hangSeconds);
    Coverage coverage;
    std::uint64_t programRuns = 0;
    std::uint64_t failed = 0;
    std::uint64_t scriptOnly = 0;
    const std::clock_t cpuStart = std::clock();
    // A given --keys wins over --sessions. coverage is added to only after a whole session, so the
    // last one runs to its end even when it passes the target.
    for (std::uint64_t index = 0;
         options.keys > 0 ? coverage.keys < options.keys : index < options.sessions; ++index) {
        const std::uint64_t seed = options.seed + index;
        // About a quarter of the sessions are scripts alone, which the program can run as well.
        const bool onlyScript = (seed * 0x9E3779B97F4A7C15ULL >> 62U) == 0;
        // The top 31 bits of another product choose the length. With 200 keys per session it lies
        // between 20 and 419: seed 1 gives 1759159577 % 400 = 377, so 397 keys.
        const int keys =
            20 + static_cast<int>((seed * 0xD1B54A32D192ED03ULL >> 33U) %
                                  static_cast<std::uint64_t>(2 * options.keysPerSession));
        const Session session = randomSession(seed, keys, onlyScript);
        // Has to come before runSession, or the limit would still count from the session before.
        hangWatch.started(seed);
        // The order of the && terms matters: the count moves on only for script-only sessions with
        // --binary. With --every 10, the 1st, 11th and 21st of these are checked.
        const bool checked =
            onlyScript && !options.binary.empty() && scriptOnly++ % options.every == 0;
        // Has to run before checkProgram, which compares the program's results with this end state
        // and here.png.
        SessionResult result = runSession(session, checked ? (dir / "here.png").string() : "");
        if (checked) {
            ++programRuns;
            for (std::string& problem :
                 checkProgram(options.binary, session, result.endState, dir)) {
                result.problems.push_back(std::move(problem));
            }
        }
        coverage.add(result.coverage);
        if (!result.problems.empty()) {
            ++failed;
            std::cerr << "session " << seed << " (start " << timeOfDayText(session.startOfDay_s)
                      << ", rerun with --seed " << seed << " --sessions 1):\n";
            for (const std::string& problem : result.problems) {
                std::cerr << "  " << problem << '\n';
            }
            // The script is printed only where it is the whole session; one with bursts has to be
            // rerun from its seed.
            if (session.bursts.empty()) {
                std::cerr << "  its script: " << session.script << '\n';
            }
        }
    }
    printSummary(coverage, programRuns, failed,
                 static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    return failed == 0 ? 0 : 1;
}
