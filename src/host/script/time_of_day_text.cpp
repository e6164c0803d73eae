#include "host/script/time_of_day_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kolumbra {

namespace {

// Decimals of a second that a time of day may have: its tenths of nanoseconds would be noise.
constexpr int mostDecimals = 9;

// Two digits, nothing else.
std::optional<int> twoDigits(std::string_view text) {
    int value = 0;
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' ||
        std::from_chars(text.data(), text.data() + 2, value).ptr != text.data() + 2) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<double> readTimeOfDay(std::string_view text) {
    if (text.size() < 8 || text[2] != ':' || text[5] != ':') {
        return std::nullopt;
    }
    const auto hours = twoDigits(text.substr(0, 2));
    const auto minutes = twoDigits(text.substr(3, 2));
    const auto seconds = twoDigits(text.substr(6, 2));
    if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 59) {
        return std::nullopt;
    }
    // The whole time in units of its last decimal, an exact integer; one division rounds it.
    long long units = (*hours * 60LL + *minutes) * 60 + *seconds;
    double perSecond = 1;
    if (text.size() > 8) {
        const std::string_view fraction = text.substr(9);
        if (text[8] != '.' || fraction.empty() || fraction.size() > mostDecimals) {
            return std::nullopt;
        }
        for (const char digit : fraction) {
            if (digit < '0' || digit > '9') {
                return std::nullopt;
            }
            units = units * 10 + (digit - '0');
            perSecond *= 10;
        }
    }
    return static_cast<double>(units) / perSecond;
}

std::string timeOfDayText(double seconds) {
    const int whole = static_cast<int>(std::floor(seconds));
    std::array<char, 40> text{};
    for (int decimals = 0; decimals <= mostDecimals; ++decimals) {
        const double inMinute = seconds - (whole / 60) * 60.0;
        std::snprintf(text.data(), text.size(), "%02d:%02d:%0*.*f", whole / 3600, whole / 60 % 60,
                      decimals == 0 ? 2 : decimals + 3, decimals, inMinute);
        if (readTimeOfDay(text.data()) == seconds) {
            break;
        }
    }
    return text.data();
}

}  // namespace kolumbra
