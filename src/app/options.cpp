#include "app/options.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "app/program.h"
#include "host/printable.h"

namespace kolumbra {

const char* const usage =
    "usage: kolumbra                      play in a window\n"
    "       kolumbra --headless --script FILE [--time HH:MM:SS[.sss]] [--screenshot OUT.png]\n"
    "                [--state OUT.txt] [--tones OUT.tsv] [--wav OUT.wav] [--max-seconds N]\n";

namespace {

double parseSeconds(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !(value > 0) ||
        !std::isfinite(value)) {
        throw std::invalid_argument("kolumbra: --max-seconds needs a positive number, not '" +
                                    printable(text) + "'");
    }
    return value;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    bool scriptOnly = false;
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
        } else if (argument == "--script") {
            options.scriptPath = value();
        } else if (argument == "--time") {
            options.startOfDay_s = parseTimeOfDay(value(), "--time");
            scriptOnly = true;
        } else if (argument == "--screenshot") {
            options.screenshotPath = value();
            scriptOnly = true;
        } else if (argument == "--state") {
            options.statePath = value();
            scriptOnly = true;
        } else if (argument == "--tones") {
            options.tonesPath = value();
            scriptOnly = true;
        } else if (argument == "--wav") {
            options.wavPath = value();
            scriptOnly = true;
        } else if (argument == "--max-seconds") {
            options.maxSeconds = parseSeconds(value());
            scriptOnly = true;
        } else {
            throw std::invalid_argument("kolumbra: unknown argument '" + printable(argument) +
                                        "'; see kolumbra --help");
        }
    }
    if (options.help) {
        return options;
    }
    if (options.headless && options.scriptPath.empty()) {
        throw std::invalid_argument("kolumbra: --headless needs --script FILE");
    }
    if (!options.headless && (scriptOnly || !options.scriptPath.empty())) {
        throw std::invalid_argument(
            "kolumbra: --script, --time and the output options need --headless");
    }
    return options;
}

}  // namespace kolumbra
