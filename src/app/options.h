#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/window_settings.h"
#include "platform/shown_colours.h"

namespace kolumbra {

// The command line: no arguments opens the window; --headless runs a script.
struct Options {
    bool headless = false;
    std::string scriptPath;              // played back, in the window or headless
    std::optional<double> startOfDay_s;  // --time; it wins over a script's time:
    std::string screenshotPath;
    std::string statePath;
    std::string tonesPath;
    std::string wavPath;
    std::string shotsFolder;  // where a script's shot: tokens save; without it they save nothing
    std::string videoPath;
    int videoWidth_px = WindowSettings::preferredWidth_px;
    int videoHeight_px = WindowSettings::preferredHeight_px;
    bool videoSizeGiven = false;
    bool link = false;    // print the script as a link to the page
    bool tokens = false;  // print the script's tokens as the run reads them
    double videoFrom_s = 0;
    double maxSeconds = 3600;
    std::string recordPath;
    bool force = false;  // --record may replace an existing file
    WindowSettings window;
    ShownColours shownColours = egaShownColours();  // --palette
    bool help = false;
    bool version = false;
};

// The runs an option applies to; --help and --version show their text instead of a run.
enum class Runs : std::uint8_t { window, windowOrScripted, scripted, insteadOfARun };

// One option of the command line: the parsing and --help both come from the table of these.
struct CommandLineOption {
    std::string_view name;
    std::string_view alias;  // a short name, or empty
    std::string_view value;  // what it takes, as --help shows it; empty for a flag
    Runs runs;
    std::string_view help;  // lines separated by '\n'
    void (*apply)(Options& options, const std::string& value);
};

// Every option, in the order --help shows them.
std::span<const CommandLineOption> optionTable();

// Throws std::invalid_argument with a one-line message naming the bad argument.
Options parseOptions(const std::vector<std::string>& arguments);

// What --help shows.
std::string usage();

}  // namespace kolumbra
