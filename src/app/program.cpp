#include "app/program.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "core/game_flow.h"
#include "host/printable.h"
#include "host/time_of_day_text.h"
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
    const std::optional<double> seconds = readTimeOfDay(text);
    if (!seconds) {
        throw std::invalid_argument("kolumbra: " + std::string(name) +
                                    " needs a time of day HH:MM:SS or HH:MM:SS.sss, not '" +
                                    printable(text) + "'");
    }
    return *seconds;
}

}  // namespace kolumbra
