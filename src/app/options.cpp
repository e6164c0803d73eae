/*
 * Turns the words of the command line into an Options value and writes the --help text, both from
 * one table whose rows pair an option's name and help with a small function that stores its value.
 * parseOptions looks a word up, takes a value if the row names one, and calls the row's function
 * at once. The rules between options wait until the last word is read, so it does not matter which
 * of two related options comes first. A refusal is thrown as std::invalid_argument and leaves the
 * caller no half-filled Options.
 */
#include "app/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "app/program.h"
#include "host/system/printable.h"
#include "platform/time_of_day.h"

namespace kolumbra {

namespace {

// A run idling this long takes about a second and a half; longer ones would take hours.
constexpr double longestRun_s = secondsPerDay;

// The help and the messages write the limits from the constants that the parsing checks.
constexpr CompiledText longestRun() {
    // decimal gets a whole number here, so a limit with a fraction would be shown cut off, below
    // the one parseSeconds checks.
    return decimal(static_cast<int>(longestRun_s));
}

// The text `make` returns, kept for the table's views.
template <auto make>
constexpr CompiledText keptText = make();
// A string_view owns nothing, so the text needs a home that outlives the table. keptText has
// static storage; a view into what make() returns would dangle as soon as the expression ended.
template <auto make>
constexpr std::string_view kept = keptText<make>.view();

// The line break is set by hand, because usage() indents the lines of a help text but does not
// wrap them.
constexpr CompiledText windowHelp() {
    return CompiledText("open the window at this size, ") + windowSizes() +
           "\n(by default as large as fits, up to " +
           sizeText(WindowSettings::preferredWidth_px, WindowSettings::preferredHeight_px) + ")";
}

constexpr CompiledText videoSizeHelp() {
    return CompiledText("the video's picture, the window's 4:3 inside it (even\nsides ") +
           windowSizes() + "; default " +
           sizeText(WindowSettings::preferredWidth_px, WindowSettings::preferredHeight_px) + ")";
}

// The 3600 is written out here, while the default itself is set in Options::maxSeconds; change the
// two together.
constexpr CompiledText maxSecondsHelp() {
    return CompiledText("end after N seconds of virtual time (default 3600, at\nmost ") +
           longestRun() + ")";
}

// Since this never returns, callers can go on as if the value were good: parseSize reads its
// optional right after the check. Only the value is passed through printable, as it is the user's
// text, while the other two are the program's own words.
[[noreturn]] void badValue(const std::string& option, const std::string& wanted,
                           const std::string& value) {
    throw std::invalid_argument("kolumbra: " + option + " needs " + wanted + ", not '" +
                                printable(value) + "'");
}

double parseSeconds(const std::string& text, const std::string& option) {
    double value = 0;
    // from_chars ignores the locale and skips no leading space, so the decimal sign is a point
    // everywhere and " 5" is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: for "5s" the reading stops at the s, short of the end, and
    // the value is refused. The comparisons are negated because from_chars also reads "nan", for
    // which value > 0 and value <= longestRun_s are both false; written as value <= 0 the test
    // would let it through. "inf" fails at the upper limit.
    if (error != std::errc{} || end != text.data() + text.size() || !(value > 0) ||
        !(value <= longestRun_s)) {
        badValue(option, "a positive number of seconds up to " + longestRun().string() + " (a day)",
                 text);
    }
    return value;
}

// WIDTHxHEIGHT, each side in the range the window accepts, for `option`.
std::pair<int, int> parseSize(const std::string& text, const std::string& option,
                              const std::string& wanted) {
    const auto size = readWindowSize(text);
    if (!size) {
        badValue(option, wanted, text);
    }
    return *size;
}

// The sides are assigned only after parseSize has returned, so a refused size leaves the window's
// settings as they were.
void parseWindowSize(const std::string& text, WindowSettings& window) {
    std::tie(window.width_px, window.height_px) =
        parseSize(text, "--window", "WIDTHxHEIGHT, " + windowSizes().string());
}

// A video's sides are even, as the 4:2:0 pictures of phones' videos need.
void parseVideoSize(const std::string& text, Options& options) {
    const std::string wanted = "WIDTHxHEIGHT, even sides " + windowSizes().string();
    std::tie(options.videoWidth_px, options.videoHeight_px) =
        parseSize(text, "--video-size", wanted);
    // Both sides must be even: 642x481 fails on 481 % 2 = 1. The odd size is already stored by
    // then, but the exception drops the Options being filled.
    if (options.videoWidth_px % 2 != 0 || options.videoHeight_px % 2 != 0) {
        badValue("--video-size", wanted, text);
    }
    // The sides have defaults, so their values cannot tell whether the option was given;
    // parseOptions needs this flag to ask for --video.
    options.videoSizeGiven = true;
}

// The value field does more than show in the help: if it isn't empty, parseOptions takes one more
// word for the option. The functions capture nothing, which lets them convert to the plain pointer
// in apply, so all they work on comes through their arguments. A new option needs a row here, and
// a check at the end of parseOptions if it depends on another one.
constexpr CommandLineOption table[] = {
    {"--fullscreen", "", "", Runs::window, "start in full screen (Alt+Enter or F11 toggles it)",
     [](Options& options, const std::string&) { options.window.fullScreen = true; }},
    {"--window", "", "WIDTHxHEIGHT", Runs::window, kept<windowHelp>,
     [](Options& options, const std::string& value) { parseWindowSize(value, options.window); }},
    {"--mute", "", "", Runs::window, "play without sound; open no audio device",
     [](Options& options, const std::string&) { options.window.mute = true; }},
    {"--record", "", "FILE", Runs::window,
     "write the session to FILE as a script, key by key; FILE\n"
     "takes its name once the window is open",
     [](Options& options, const std::string& value) { options.recordPath = value; }},
    {"--force", "", "", Runs::window,
     "let --record replace a regular FILE that exists (a new\n"
     "file takes its name; its other hard links keep the old)",
     [](Options& options, const std::string&) { options.force = true; }},
    {"--raw-screenshots", "", "", Runs::window,
     "F12 saves the 640 x 350 picture itself, not the 640 x 480\n"
     "one the window shows",
     [](Options& options, const std::string&) { options.window.rawScreenshots = true; }},
    {"--script", "", "FILE", Runs::windowOrScripted,
     "the keys to play: in the window at real speed, then the\n"
     "keyboard is handed over; with --headless, the run's keys",
     [](Options& options, const std::string& value) { options.scriptPath = value; }},
    {"--time", "", "HH:MM:SS[.sss]", Runs::windowOrScripted,
     "start at this time of day, which seeds the random source\n"
     "(it wins over a script's time:; by default a scripted run\n"
     "starts at 12:00:00, the window at the time of day)",
     [](Options& options, const std::string& value) {
         // startOfDay_s is an optional, so a start at midnight, 0 seconds, still differs from no
         // --time at all.
         options.startOfDay_s = parseTimeOfDay(value, "--time");
     }},
    {"--palette", "", "NAME", Runs::windowOrScripted,
     "show the game in this palette: ega (the EGA's colours,\n"
     "the default) or colour-blind (the player's stones light\n"
     "yellow-green, told from the red ones also without red,\n"
     "green or blue cones); the game and its recordings stay\n"
     "the same",
     [](Options& options, const std::string& value) {
         const HostPalette* const palette = hostPaletteNamed(value);
         // An unknown name is refused with the list of names that would do, and shownColours keeps
         // its default.
         if (palette == nullptr) {
             badValue("--palette", hostPaletteNames(), value);
         }
         options.shownColours = palette->colours;
     }},
    {"--screenshot", "", "OUT.png", Runs::windowOrScripted,
     "save the last picture as a 640 x 350 PNG",
     [](Options& options, const std::string& value) { options.screenshotPath = value; }},
    {"--state", "", "OUT.txt", Runs::windowOrScripted,
     "write the game state at the end, one name=value a line",
     [](Options& options, const std::string& value) { options.statePath = value; }},
    {"--shots", "", "FOLDER", Runs::windowOrScripted,
     "save the script's shot:NAME.png pictures in FOLDER, none\n"
     "over a file that is there (without it they save nothing)",
     [](Options& options, const std::string& value) { options.shotsFolder = value; }},
    {"--headless", "", "", Runs::scripted,
     "run without a window or sound, on a virtual clock\n"
     "(needs --script)",
     [](Options& options, const std::string&) { options.headless = true; }},
    {"--tones", "", "OUT.tsv", Runs::scripted, "list every tone the speaker started",
     [](Options& options, const std::string& value) { options.tonesPath = value; }},
    {"--wav", "", "OUT.wav", Runs::scripted, "write the speaker's sound",
     [](Options& options, const std::string& value) { options.wavPath = value; }},
    {"--video", "", "OUT.mp4", Runs::scripted,
     "render the run as a video at 60 frames a second with its\n"
     "sound: .mp4 (H.264, AAC), .webm (VP9, Opus), .mkv\n"
     "(lossless FFV1, FLAC) or .webp (animated, silent);\n"
     "needs the ffmpeg program",
     [](Options& options, const std::string& value) { options.videoPath = value; }},
    {"--video-size", "", "WIDTHxHEIGHT", Runs::scripted, kept<videoSizeHelp>,
     [](Options& options, const std::string& value) { parseVideoSize(value, options); }},
    {"--video-from", "", "S", Runs::scripted,
     "leave out the video's first S seconds of the run (a\n"
     "capture in the window renders its stretch so)",
     [](Options& options, const std::string& value) {
         options.videoFrom_s = parseSeconds(value, "--video-from");
     }},
    {"--link", "", "", Runs::scripted,
     "print the script as a link that the page plays back, as\n"
     "index.html#play=...: put the page's address before it",
     [](Options& options, const std::string&) { options.link = true; }},
    {"--tokens", "", "", Runs::scripted,
     "print the script's tokens one a line as the run reads\n"
     "them: its comments left out, each key by its name",
     [](Options& options, const std::string&) { options.tokens = true; }},
    {"--max-seconds", "", "N", Runs::scripted, kept<maxSecondsHelp>,
     [](Options& options, const std::string& value) {
         options.maxSeconds = parseSeconds(value, "--max-seconds");
     }},
    {"--help", "-h", "", Runs::insteadOfARun, "show this text",
     [](Options& options, const std::string&) { options.help = true; }},
    {"--version", "", "", Runs::insteadOfARun, "show the version",
     [](Options& options, const std::string&) { options.version = true; }},
};

// Names match as whole words, so "--window=640x480" is unknown. The test for an empty alias
// matters: without it an empty argument would equal the empty alias of the first row and turn on
// --fullscreen. The pointer leads into the static table, which lets parseOptions compare rows by
// address.
const CommandLineOption* optionNamed(std::string_view name) {
    const auto found =
        std::find_if(std::begin(table), std::end(table), [&](const CommandLineOption& option) {
            return option.name == name || (!option.alias.empty() && option.alias == name);
        });
    return found == std::end(table) ? nullptr : found;
}

[[noreturn]] void refuse(const std::string& problem) {
    throw std::invalid_argument("kolumbra: " + problem);
}

// States what must hold and refuses otherwise. The problem is a plain literal, so no string is
// built for a check that passes.
void check(bool fine, const char* problem) {
    if (!fine) {
        refuse(problem);
    }
}

}  // namespace

std::span<const CommandLineOption> optionTable() {
    return table;
}

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    // Rows are remembered, not the words typed, so an alias counts as its option: "-h --help" is
    // refused as --help given twice.
    std::vector<const CommandLineOption*> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const CommandLineOption* const option = optionNamed(argument);
        if (option == nullptr) {
            // A -- that follows an option with a value is consumed further down, so this one
            // stands where an option should, as in "--mute -- x".
            if (argument == "--") {
                refuse(
                    "-- goes between an option and a value that begins with -, as in "
                    "--state -- -end.txt");
            }
            refuse("unknown argument '" + printable(argument) + "'; see kolumbra --help");
        }
        const std::string name(option->name);
        if (std::find(given.begin(), given.end(), option) != given.end()) {
            refuse(name + " is given twice; give it once");
        }
        given.push_back(option);
        std::string value;
        // A flag takes no word; its function gets an empty string and ignores it.
        if (!option->value.empty()) {
            // After --, the next word is the value whatever it looks like.
            const bool literal = i + 1 < arguments.size() && arguments[i + 1] == "--";
            // For "--state -- -end.txt" i goes from 0 to 1 here and to 2 when the value is read,
            // so the loop goes on behind the value. With "--state --" alone, i becomes 1, nothing
            // follows, and the value is reported missing.
            i += literal ? 1 : 0;
            if (i + 1 >= arguments.size()) {
                refuse(argument + " needs a value");
            }
            value = arguments[++i];
            // This holds after -- too. The checks at the end rely on it: an empty path in Options
            // means that the option was not given.
            if (value.empty()) {
                refuse(name + " needs " + std::string(option->value) + ", not an empty word");
            }
            // Catches a forgotten value: "--record --mute" would otherwise record into a file
            // called --mute, with the sound still on.
            if (!literal && value.starts_with('-')) {
                refuse(name + " needs " + std::string(option->value) + ", not '" +
                       printable(value) + "', which looks like an option; write " + name +
                       " -- VALUE for a value that begins with -");
            }
        }
        option->apply(options, value);
    }
    // No run follows, so the rules for runs are skipped and "--help --wav a.wav" shows the help.
    // The loop has still seen every word, so an unknown one is refused even beside --help.
    if (options.help || options.version) {
        return options;
    }
    // Waits until all words are read, as --headless may come last: "--wav a.wav --script s
    // --headless" is fine. Options marked windowOrScripted pass either way.
    for (const CommandLineOption* option : given) {
        if (options.headless && option->runs == Runs::window) {
            refuse(std::string(option->name) + " is for the window; leave out --headless");
        }
        if (!options.headless && option->runs == Runs::scripted) {
            refuse(std::string(option->name) + " is for scripted runs; add --headless");
        }
    }
    // These checks have the form "not A, or B", which reads as "A needs B": without --headless the
    // first one passes whatever the script is.
    check(!options.headless || !options.scriptPath.empty(), "--headless needs --script FILE");
    check(options.recordPath.empty() || options.scriptPath.empty(),
          "--record and --script: record a new session or play one back, not both at once");
    check(!options.force || !options.recordPath.empty(), "--force goes with --record FILE");
    check(options.shotsFolder.empty() || !options.scriptPath.empty(),
          "--shots goes with --script FILE, whose shot: tokens it saves");
    check(!options.videoSizeGiven || !options.videoPath.empty(),
          "--video-size goes with --video OUT");
    // Zero can stand for "not given" because parseSeconds refuses a 0 on the command line.
    check(options.videoFrom_s == 0 || !options.videoPath.empty(),
          "--video-from goes with --video OUT");
    return options;
}

// Goes through the whole table once for each section and picks that section's rows, so rows of
// different sections may be mixed in the table. A new kind of Runs needs an entry in sections, or
// its options are missing from the help.
std::string usage() {
    constexpr std::size_t helpColumn = 26;
    constexpr std::array<std::pair<Runs, const char*>, 4> sections{{
        {Runs::window, "In the window:\n"},
        {Runs::windowOrScripted, "In the window and in scripted runs:\n"},
        {Runs::scripted, "In scripted runs:\n"},
        {Runs::insteadOfARun, ""},
    }};
    std::string text =
        "usage: kolumbra [OPTION...]                       play in a window\n"
        "       kolumbra --headless --script FILE [OPTION...]  a scripted run, without a window\n";
    for (const auto& [runs, heading] : sections) {
        text += std::string("\n") + heading;
        for (const CommandLineOption& option : table) {
            if (option.runs != runs) {
                continue;
            }
            std::string words = "  " + std::string(option.name);
            if (!option.alias.empty()) {
                words += ", " + std::string(option.alias);
            }
            if (!option.value.empty()) {
                words += " " + std::string(option.value);
            }
            // Pads to the help column but leaves at least two spaces. "  --mute" has 8 characters
            // and grows to 26; "  --video-size WIDTHxHEIGHT" has 27 and grows to 29, so its first
            // help line starts three columns further right than the next ones.
            words.resize(std::max(words.size() + 2, helpColumn), ' ');
            std::string_view help = option.help;
            for (std::size_t line = 0; !help.empty(); ++line) {
                // The last line has no '\n'; find then returns npos, which min turns into the end
                // of the text.
                const std::size_t end = std::min(help.find('\n'), help.size());
                text += (line == 0 ? words : std::string(helpColumn, ' ')) +
                        std::string(help.substr(0, end)) + "\n";
                // Drops the line and its '\n'. For "ab\ncd", 3 characters go first; then end is 2
                // and min keeps the 3 down to the 2 that are left, as remove_prefix must not go
                // past the end.
                help.remove_prefix(std::min(end + 1, help.size()));
            }
        }
    }
    return text;
}

}  // namespace kolumbra
