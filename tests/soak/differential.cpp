/*
 * Makes random timing scripts and plays a script through the whole program twice, with the
 * machine's shortcuts and without, to find the first output that differs. Each run resets the
 * global game state, puts a frame log between the machine and the headless host, and returns the
 * tones, frames and end state as text. The log turns every picture into a line of time and hash,
 * so comparing two runs comes down to comparing strings. Because the game state is shared by the
 * whole process, the two runs must follow one another and never overlap.
 */
#include "soak/differential.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include "app/input_translator.h"
#include "app/program.h"
#include "app/run_report.h"
#include "core/state.h"
#include "host/headless/headless_host.h"
#include "host/script/script.h"
#include "platform/machine.h"
#include "platform/time_of_day.h"
#include "soak/random.h"

namespace kolumbra::soak {

namespace {

// Repeated names weight the draw: Right, Down and Enter each hold two of the sixteen places, so
// they come up twice as often as the others.
constexpr std::array<std::string_view, 16> keys{"Left",  "Right", "Right", "Down", "Down", "Up",
                                                "Enter", "Enter", "Esc",   "j",    "n",    "2",
                                                "Space", "P",     "F1",    "8"};
constexpr std::array<std::string_view, 9> padButtons{"A",    "B",     "X",    "Y", "Start",
                                                     "Left", "Right", "Down", "Up"};

// A wait that ends a little after or before a whole number of clock ticks since the last one,
// or anywhere, from a moment to 20 s.
double newWait_s(Random& random) {
    const int kind = random.below(4);
    if (kind == 0) {
        return random.between(0, 0.3);
    }
    // Seven in ten of these waits last 1 to 100 ticks, the rest 100 to 369. Kinds 1 and 2 then end
    // half a millisecond past or short of the tick, where waking one tick early or late would
    // show; kind 3 ends up to 50 ms past it.
    const double ticks = random.chance(70) ? 1 + random.below(100) : 100 + random.below(270);
    const double offset_s = kind == 1 ? 0.0005 : kind == 2 ? -0.0005 : random.between(0, 0.05);
    return std::max(0.0, ticks / clockTicksPerSecond + offset_s);
}

// A host that shows every frame (so that the machine renders them) and notes each: when it came,
// its pixels, and whether it differs from the one before only where it says it changed.
class FrameLog final : public Host {
  public:
    explicit FrameLog(Host& inner) : inner_(inner) {}

    double now() override { return inner_.now(); }
    void waitUntil(double time_s, Wake wake) override { inner_.waitUntil(time_s, wake); }
    std::optional<KeyEvent> nextKey() override { return inner_.nextKey(); }
    void sound(const ToneSegment& segment) override { inner_.sound(segment); }
    bool showsPictures() const override { return true; }
    void present(const Frame& frame) override {
        inner_.present(frame);
        // The first frame has nothing to be compared with, so an empty last_ skips the check. The
        // check has to come before last_ is overwritten, or each frame would be compared with
        // itself.
        if (!last_.empty() && outsideChangedDiffers(frame)) {
            problems_.push_back("a frame at " + std::to_string(now()) +
                                " s differs outside the area it says changed");
        }
        last_ = frame.rgb;
        // std::hash promises equal results for equal input only within one execution of a program.
        // That is enough here, as both runs happen in the same process, but these hashes must not
        // be kept and compared with those of another execution.
        const std::size_t hash =
            std::hash<std::string_view>{}({reinterpret_cast<const char*>(frame.rgb.data()),
                                           frame.rgb.size() * sizeof(std::uint32_t)});
        char line[64];
        std::snprintf(line, sizeof line, "%.6f %016zx\n", now(), hash);
        frames_ += line;
    }

    const std::string& frames() const { return frames_; }
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    bool outsideChangedDiffers(const Frame& frame) const {
        const PixelRect& changed = frame.changed;
        const auto same = [&](int y, int from, int to) {
            const auto row = static_cast<std::ptrdiff_t>(y) * Frame::width;
            return std::equal(frame.rgb.begin() + row + from, frame.rgb.begin() + row + to,
                              last_.begin() + row + from);
        };
        for (int y = 0; y < Frame::height; ++y) {
            // A row that crosses the changed rectangle is compared only to its left and right, any
            // other row in full. With x 8, y 10, width 16 and height 2, rows 10 and 11 are
            // compared over columns 0 to 7 and from 24 on. The rectangle must lie within the
            // frame, since the ranges are not clipped.
            const bool crossed = y >= changed.y && y < changed.y + changed.height;
            const bool unchanged =
                crossed ? same(y, 0, changed.x) && same(y, changed.x + changed.width, Frame::width)
                        : same(y, 0, Frame::width);
            if (!unchanged) {
                return true;
            }
        }
        return false;
    }

    Host& inner_;
    std::vector<std::uint32_t> last_;
    std::string frames_;
    std::vector<std::string> problems_;
};

struct Outputs {
    std::string state;
    std::string tones;
    std::string frames;
    std::vector<std::string> problems;
};

Outputs run(const std::string& text, Machine::Shortcuts shortcuts) {
    Script script = parseScript(text);
    // The state outlives a run, so without this reset the second run would start from where the
    // first one ended.
    resetState();
    // Only the tokens are moved out of the script, so its start time can still be read below; a
    // script without one starts at noon.
    HeadlessHost host(std::move(script.tokens), 3600);
    FrameLog log(host);
    InputTranslator scriptInputs(log, host.inputs());
    Machine machine(scriptInputs, script.startOfDay_s.value_or(12 * 3600.0), 1.0 / 60);
    machine.setShortcuts(shortcuts);
    playUntilEnd(machine);
    // The results are copied out as strings because the log and the host end with this function
    // and the next run resets the state.
    return {describeState(machine), describeTones(host.tones()), log.frames(), log.problems()};
}

// The first line where two texts differ, with its number.
std::string firstDifference(const std::string& one, const std::string& other) {
    std::size_t line = 1;
    std::size_t start = 0;
    for (std::size_t at = 0; at < std::min(one.size(), other.size()); ++at) {
        if (one[at] != other[at]) {
            break;
        }
        if (one[at] == '\n') {
            ++line;
            start = at + 1;
        }
    }
    // When one text is the beginning of the other, the loop runs to the end of the shorter. start
    // is never past that end, so substr does not throw, and the shorter text may show an empty
    // line. Without a closing newline, find gives npos and substr stops at the end of the text.
    const auto lineAt = [start](const std::string& text) {
        return text.substr(start, text.find('\n', start) - start);
    };
    return "line " + std::to_string(line) + ": '" + lineAt(one) + "' against '" + lineAt(other) +
           "'";
}

}  // namespace

std::string randomTimingScript(std::uint64_t seed) {
    Random random(seed);
    char time[32];
    // Now and then within the last minute before midnight.
    const int startOfDay_s = random.chance(10) ? 86340 + random.below(60) : random.below(86400);
    std::snprintf(time, sizeof time, "time:%02d:%02d:%02d\n", startOfDay_s / 3600,
                  startOfDay_s / 60 % 60, startOfDay_s % 60);
    std::string script = time;
    // Often the same wait again, so that the game keeps a rhythm and then breaks it.
    double last_s = newWait_s(random);
    const auto wait = [&] {
        if (random.chance(60)) {
            last_s = newWait_s(random);
        }
        char token[32];
        // Six decimals keep the half millisecond that newWait_s adds or takes away.
        std::snprintf(token, sizeof token, "wait:%.6f\n", last_s);
        script += token;
    };
    // Past the logo and into a game at a level chosen at random, most of the time.
    wait();
    script += "Enter ";
    wait();
    if (random.chance(80)) {
        script += "Enter ";
        for (int down = random.below(5); down > 0; --down) {
            script += "Down ";
        }
        script += "Enter Up Up Enter ";
        script += random.chance(50) ? "j " : "n ";
    }
    for (int step = 10 + random.below(40); step > 0; --step) {
        // Of 100 steps about 35 wait, 20 slide right and drop, 25 press a key from the table, 12
        // use the pointer and 8 the pad.
        const int kind = random.below(100);
        if (kind < 35) {
            wait();
        } else if (kind < 55) {
            for (int slides = random.below(8); slides > 0; --slides) {
                script += "Right ";
            }
            script += "Down ";
        } else if (kind < 80) {
            script += std::string(keys[static_cast<std::size_t>(random.below(keys.size()))]) + " ";
        } else if (kind < 92) {
            static constexpr std::array<std::string_view, 3> pointer{"click:", "rclick:", "move:"};
            script += std::string(pointer[static_cast<std::size_t>(random.below(3))]) +
                      std::to_string(random.below(640)) + "," + std::to_string(random.below(350)) +
                      " ";
        } else {
            script +=
                "pad:" +
                std::string(padButtons[static_cast<std::size_t>(random.below(padButtons.size()))]) +
                " ";
        }
    }
    wait();
    return script;
}

std::optional<std::string> shortcutsDiffer(const std::string& script) {
    const Outputs shortcut = run(script, {});
    const Outputs plain = run(script, {.sleepThroughWaits = false, .renderChangedRows = false});
    // This comes before the comparison because both runs can show the same pictures while a frame
    // still misstates the area it changed.
    if (!shortcut.problems.empty()) {
        return shortcut.problems.front();
    }
    const std::array<std::pair<const char*, std::pair<const std::string*, const std::string*>>, 3>
        outputs{{{"tones", {&shortcut.tones, &plain.tones}},
                 {"frames", {&shortcut.frames, &plain.frames}},
                 {"state", {&shortcut.state, &plain.state}}}};
    for (const auto& [what, texts] : outputs) {
        if (*texts.first != *texts.second) {
            return std::string(what) + " differ (with the shortcuts against without), " +
                   firstDifference(*texts.first, *texts.second);
        }
    }
    return std::nullopt;
}

}  // namespace kolumbra::soak
