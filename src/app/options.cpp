#include "app/options.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "host/printable.h"

namespace kolumbra {

const char* const usage =
    "usage: kolumbra                      play in a window\n"
    "       kolumbra --headless --script FILE [--time HH:MM:SS] [--screenshot OUT.png]\n"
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

double parseTimeOfDay(const std::string& text, std::string_view name) {
    int hours = -1;
    int minutes = -1;
    int seconds = -1;
    const bool wellFormed = text.size() == 8 && text[2] == ':' && text[5] == ':' &&
                            std::from_chars(&text[0], &text[2], hours).ptr == &text[2] &&
                            std::from_chars(&text[3], &text[5], minutes).ptr == &text[5] &&
                            std::from_chars(&text[6], &text[8], seconds).ptr == &text[8];
    if (!wellFormed || hours > 23 || minutes > 59 || seconds > 59 || hours < 0 || minutes < 0 ||
        seconds < 0) {
        throw std::invalid_argument("kolumbra: " + std::string(name) +
                                    " needs a time of day HH:MM:SS, not '" + printable(text) + "'");
    }
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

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
