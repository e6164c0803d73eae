#include "soak/run.h"

#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <optional>

#include "app/program.h"
#include "app/run_report.h"
#include "core/outcome.h"
#include "core/state.h"
#include "host/files/png_writer.h"
#include "host/headless/headless_host.h"
#include "opponent/levels.h"
#include "platform/machine.h"
#include "soak/invariants.h"

namespace kolumbra::soak {

namespace {

// A session stops reporting after this many problems: the first ones tell the story.
constexpr std::size_t mostProblems = 10;

int settingIndex() {
    const int level = static_cast<int>(levelNamed(levelName).value_or(Level::expert));
    const int think = thinkTime == 15 ? 0 : thinkTime == 10 ? 1 : 2;
    return (level * 3 + think) * 2 + (soundOn != 0 ? 1 : 0);
}

bool boardEmpty() {
    for (int cell = 1; cell <= 64; ++cell) {
        if (board[static_cast<std::size_t>(cell)] != emptyCell) {
            return false;
        }
    }
    return true;
}

// Stands in front of the headless host: checks the invariants whenever the script types a key
// (the program is then waiting for one), watches for the error screen at every look at the
// clock, and lets the session's bursts arrive while the program is busy.
class SoakHost final : public Host {
  public:
    SoakHost(HeadlessHost& inner, const Session& session, SessionResult& result)
        : inner_(inner), session_(session), result_(result) {}

    void watch(const Machine& machine) {
        machine_ = &machine;
        scheduleBursts();
    }

    // The checks once more when the session has ended; `idle` when it ended waiting for a key.
    void finish(bool idle) {
        if (idle) {
            check("at the end");
        }
        if (errorScreenSeen_) {
            problem("the error screen was shown");
        }
    }

    double now() override {
        if (machine_ != nullptr && !errorScreenSeen_ && errorScreenShown(machine_->ega())) {
            errorScreenSeen_ = true;
        }
        return inner_.now();
    }
    void waitUntil(double time_s, Wake wake) override {
        // The time-out pauses with no seconds left and the bar used up.
        const bool timingOut = secondsLeft == 0 && timeBarX != 0;
        if (timingOut && !timingOut_) {
            ++result_.coverage.timeOuts;
        }
        timingOut_ = timingOut;
        inner_.waitUntil(time_s, wake);
    }
    std::optional<KeyEvent> nextKey() override {
        if (!arriving_.empty()) {
            const KeyEvent key = arriving_.front();
            arriving_.pop_front();
            ++result_.coverage.burstKeys;
            return key;
        }
        if (!pending_.empty() && inner_.now() >= pending_.begin()->first) {
            const std::vector<KeyEvent>& keys = pending_.begin()->second->keys;
            arriving_.insert(arriving_.end(), keys.begin(), keys.end());
            pending_.erase(pending_.begin());
            return nextKey();
        }
        const std::optional<KeyEvent> key = inner_.nextKey();
        if (key) {
            ++result_.coverage.keys;
            check("before key " + std::to_string(result_.coverage.keys));
            scheduleBursts();
        }
        return key;
    }
    void present(const Frame& frame) override { inner_.present(frame); }
    void sound(const ToneSegment& segment) override { inner_.sound(segment); }
    bool showsPictures() const override { return inner_.showsPictures(); }

  private:
    void problem(const std::string& what) {
        if (result_.problems.size() < mostProblems) {
            char at[48];
            std::snprintf(at, sizeof at, " (%.3f s into the session)", inner_.now());
            result_.problems.push_back(what + at);
        }
    }

    void check(const std::string& when) {
        const Ega& ega = machine_->ega();
        for (const std::string& broken : brokenInvariants(ega)) {
            problem(when + ": " + broken);
        }
        Coverage& coverage = result_.coverage;
        const Screen screen = screenShown(ega);
        coverage.screens |= 1U << static_cast<unsigned>(screen);
        if (screen == Screen::game && !levelName.empty()) {
            coverage.settings |= 1U << static_cast<unsigned>(settingIndex());
        }
        // A finished game stays on the board until the next game clears it, with gameOver set
        // until that game's question has been answered.
        const bool finishedBoard = gameOver != 0 && !boardEmpty();
        if (finishedBoard) {
            const Outcome outcome = findOutcome(board);
            if (outcome == Outcome::none) {
                problem(when + ": the game is over with neither four in a row nor a full board");
            } else if (!finishedBoardSeen_) {
                ++(outcome == Outcome::playerWins     ? coverage.playerWins
                   : outcome == Outcome::computerWins ? coverage.computerWins
                                                      : coverage.draws);
            }
        }
        finishedBoardSeen_ = finishedBoard;
    }

    // The bursts that wait for the key just typed (or for the start) begin their delay now.
    void scheduleBursts() {
        const auto typed = static_cast<int>(result_.coverage.keys);
        for (const Burst& burst : session_.bursts) {
            if (burst.afterKey == typed) {
                pending_.emplace(inner_.now() + burst.delay_s, &burst);
            }
        }
    }

    HeadlessHost& inner_;
    const Session& session_;
    SessionResult& result_;
    const Machine* machine_ = nullptr;
    std::multimap<double, const Burst*> pending_;  // by the time they arrive
    std::deque<KeyEvent> arriving_;
    bool errorScreenSeen_ = false;
    bool finishedBoardSeen_ = false;
    bool timingOut_ = false;
};

}  // namespace

void Coverage::add(const Coverage& other) {
    sessions += other.sessions;
    keys += other.keys;
    burstKeys += other.burstKeys;
    virtualSeconds += other.virtualSeconds;
    screens |= other.screens;
    settings |= other.settings;
    playerWins += other.playerWins;
    computerWins += other.computerWins;
    draws += other.draws;
    timeOuts += other.timeOuts;
    quits += other.quits;
    midnights += other.midnights;
}

SessionResult runSession(const Session& session, const std::string& screenshotPath) {
    SessionResult result;
    result.coverage.sessions = 1;
    resetState();
    HeadlessHost host(parseScript(session.script).tokens, session.maxSeconds);
    SoakHost front(host, session, result);
    Machine machine(front, session.startOfDay_s, 1.0 / 60);
    front.watch(machine);
    try {
        if (playUntilEnd(machine)) {
            ++result.coverage.quits;
            front.finish(false);
        } else {
            const bool ranAway = host.now() >= session.maxSeconds;
            if (ranAway) {
                result.problems.push_back("the program was still busy after " +
                                          std::to_string(session.maxSeconds) +
                                          " s of virtual time: it does not end by itself");
            }
            front.finish(!ranAway);
        }
    } catch (const std::exception& error) {
        result.problems.push_back(std::string("the program ended by an exception: ") +
                                  error.what());
    }
    result.coverage.virtualSeconds = host.now();
    result.coverage.midnights = session.startOfDay_s + host.now() >= 24 * 3600.0;
    result.endState = describeState(machine);
    if (!screenshotPath.empty()) {
        Frame frame;
        machine.ega().render(frame, true);
        writePng(screenshotPath, frame);
    }
    return result;
}

}  // namespace kolumbra::soak
