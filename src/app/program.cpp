/*
 * Runs the game on a given machine and tells how it ended, and supplies times of day from the
 * local clock or from a text. Both time functions go through readTimeOfDay, so their results are
 * on the same scale.
 */
#include "app/program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "core/game_flow.h"
#include "host/script/time_of_day_text.h"
#include "host/system/printable.h"
#include "platform/failure.h"

namespace kolumbra {

// True only when the game ends by ProgramEnd; ProgramEnding and a plain return both give false.
bool playUntilEnd(Machine& machine) {
    // Declared outside the try, so it is still in place while an exception unwinds the game and
    // its handler runs.
    const MachineInstallation installation(machine);
    try {
        runProgram();
    } catch (const ProgramEnd&) {
        return true;
    } catch (const ProgramEnding&) {
        return false;
    } catch (const ControlSignal&) {
        throw std::logic_error("kolumbra: internal error: a control signal escaped the game");
    }
    return false;
}

double localTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  now - std::chrono::system_clock::from_time_t(seconds))
                                  .count();
    char text[48];
    // A leap second can make tm_sec 60; it is held at 59.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  std::min(local.tm_sec, 59), static_cast<int>(milliseconds));
    return readTimeOfDay(text).value_or(0);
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
