#include "app/options.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "app/program.h"
#include "host/printable.h"

namespace kolumbra {

const char* const usage =
    "usage: kolumbra [OPTION...]                       play in a window\n"
    "       kolumbra --headless --script FILE [OPTION...]  a scripted run, without a window\n"
    "\n"
    "In the window:\n"
    "  --fullscreen            start in full screen (Alt+Enter or F11 toggles it)\n"
    "  --window WIDTHxHEIGHT   open the window at this size (from 160x120; by default as\n"
    "                          large as fits, up to 1280x960)\n"
    "  --mute                  play without sound; open no audio device\n"
    "  --record FILE           write the session to FILE as a script, key by key\n"
    "  --force                 let --record replace a FILE that exists\n"
    "  --script FILE           play FILE back at real speed, then hand the keyboard over\n"
    "  --raw-screenshots       F12 saves the 640 x 350 picture itself, not the 640 x 480\n"
    "                          one the window shows\n"
    "\n"
    "In the window and in scripted runs:\n"
    "  --time HH:MM:SS[.sss]   start at this time of day, which seeds the random source\n"
    "                          (it wins over a script's time:; by default a scripted run\n"
    "                          starts at 12:00:00, the window at the time of day)\n"
    "  --screenshot OUT.png    save the last picture as a 640 x 350 PNG\n"
    "  --state OUT.txt         write the game state at the end, one name=value a line\n"
    "\n"
    "In scripted runs (--headless):\n"
    "  --script FILE           the keys to type and the waits between them\n"
    "  --tones OUT.tsv         list every tone the speaker started\n"
    "  --wav OUT.wav           write the speaker's sound\n"
    "  --max-seconds N         end after N seconds of virtual time (default 3600)\n"
    "\n"
    "  --help, -h              show this text\n"
    "  --version               show the version\n";

namespace {

[[noreturn]] void badValue(const std::string& option, const std::string& wanted,
                           const std::string& value) {
    throw std::invalid_argument("kolumbra: " + option + " needs " + wanted + ", not '" +
                                printable(value) + "'");
}

double parseSeconds(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !(value > 0) ||
        !std::isfinite(value)) {
        badValue("--max-seconds", "a positive number", text);
    }
    return value;
}

// WIDTHxHEIGHT, each side in the range the window accepts.
void parseWindowSize(const std::string& text, WindowSettings& window) {
    const std::size_t cross = text.find_first_of("xX");
    const auto side = [&](std::size_t from, std::size_t to, int smallest) {
        int value = 0;
        const char* const first = text.data() + from;
        const char* const last = text.data() + to;
        const auto [end, error] = std::from_chars(first, last, value);
        if (first == last || error != std::errc{} || end != last || value < smallest ||
            value > WindowSettings::largestSide_px) {
            badValue("--window", "WIDTHxHEIGHT, from 160x120 to 16384x16384", text);
        }
        return value;
    };
    if (cross == std::string::npos) {
        badValue("--window", "WIDTHxHEIGHT, from 160x120 to 16384x16384", text);
    }
    window.width_px = side(0, cross, WindowSettings::smallestWidth_px);
    window.height_px = side(cross + 1, text.size(), WindowSettings::smallestHeight_px);
}

void check(bool fine, const char* problem) {
    if (!fine) {
        throw std::invalid_argument(std::string("kolumbra: ") + problem);
    }
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    bool scriptedRunOnly = false;
    bool windowOnly = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw std::invalid_argument("kolumbra: " + argument + " needs a value");
            }
            return arguments[++i];
        };
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--script") {
            options.scriptPath = value();
        } else if (argument == "--time") {
            options.startOfDay_s = parseTimeOfDay(value(), "--time");
        } else if (argument == "--screenshot") {
            options.screenshotPath = value();
        } else if (argument == "--state") {
            options.statePath = value();
        } else if (argument == "--tones") {
            options.tonesPath = value();
            scriptedRunOnly = true;
        } else if (argument == "--wav") {
            options.wavPath = value();
            scriptedRunOnly = true;
        } else if (argument == "--max-seconds") {
            options.maxSeconds = parseSeconds(value());
            scriptedRunOnly = true;
        } else if (argument == "--record") {
            options.recordPath = value();
            windowOnly = true;
        } else if (argument == "--force") {
            options.force = true;
            windowOnly = true;
        } else if (argument == "--fullscreen") {
            options.window.fullScreen = true;
            windowOnly = true;
        } else if (argument == "--window") {
            parseWindowSize(value(), options.window);
            windowOnly = true;
        } else if (argument == "--mute") {
            options.window.mute = true;
            windowOnly = true;
        } else if (argument == "--raw-screenshots") {
            options.window.rawScreenshots = true;
            windowOnly = true;
        } else {
            throw std::invalid_argument("kolumbra: unknown argument '" + printable(argument) +
                                        "'; see kolumbra --help");
        }
    }
    if (options.help || options.version) {
        return options;
    }
    if (options.headless) {
        check(!options.scriptPath.empty(), "--headless needs --script FILE");
        check(!windowOnly,
              "--record, --force, --fullscreen, --window, --mute and --raw-screenshots are for the "
              "window; leave out --headless");
    } else {
        check(!scriptedRunOnly, "--tones, --wav and --max-seconds need --headless");
    }
    check(options.recordPath.empty() || options.scriptPath.empty(),
          "--record and --script: record a new session or play one back, not both at once");
    check(!options.force || !options.recordPath.empty(), "--force goes with --record FILE");
    return options;
}

}  // namespace kolumbra
