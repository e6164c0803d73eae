#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kolumbra {

// The command line: no arguments opens the window; --headless runs a script.
struct Options {
    bool headless = false;
    std::string scriptPath;
    std::optional<double> startOfDay_s;  // --time; it wins over a script's time:
    std::string screenshotPath;
    std::string statePath;
    std::string tonesPath;
    std::string wavPath;
    double maxSeconds = 3600;
    bool help = false;
};

// Throws std::invalid_argument with a one-line message naming the bad argument.
Options parseOptions(const std::vector<std::string>& arguments);

extern const char* const usage;

}  // namespace kolumbra
