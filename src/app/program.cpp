#include "app/program.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "core/game_flow.h"
#include "host/printable.h"
#include "platform/failure.h"

namespace kolumbra {

void playUntilEnd(Machine& machine) {
    const MachineInstallation installation(machine);
    try {
        runProgram();
    } catch (const ProgramEnding&) {
    } catch (const ControlSignal&) {
        throw std::logic_error("kolumbra: internal error: a control signal escaped the game");
    }
}

double localTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds))
            .count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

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

}  // namespace kolumbra
