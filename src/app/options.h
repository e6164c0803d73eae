#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/sdl/window_settings.h"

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
    double maxSeconds = 3600;
    std::string recordPath;
    bool force = false;  // --record may replace an existing file
    WindowSettings window;
    bool help = false;
    bool version = false;
};

// Throws std::invalid_argument with a one-line message naming the bad argument.
Options parseOptions(const std::vector<std::string>& arguments);

extern const char* const usage;

}  // namespace kolumbra
