/*
 * Converts between host seconds, running ticks and seconds of the day. Ticks count on past
 * midnight, while seconds of the day wrap, so waits are compared through elapsed.
 */
#include "platform/time_of_day.h"

#include <algorithm>
#include <cmath>

#include "platform/failure.h"

namespace kolumbra {

namespace {
// Guards tickAt(hostTimeOfTick(t)) == t against rounding.
constexpr double tickRounding = 1e-6;
}  // namespace

TimeOfDay::TimeOfDay(double startOfDay_s) : startTicks_(startOfDay_s * clockTicksPerSecond) {
    // Written as a negated range test so that NaN is refused too.
    if (!(startOfDay_s >= 0 && startOfDay_s < secondsPerDay)) {
        throw Failure("time of day outside 00:00:00-23:59:59");
    }
}

std::int64_t TimeOfDay::tickAt(double host_s) const {
    return static_cast<std::int64_t>(
        std::floor(startTicks_ + host_s * clockTicksPerSecond + tickRounding));
}

double TimeOfDay::hostTimeOfTick(std::int64_t tick) const {
    return (static_cast<double>(tick) - startTicks_) / clockTicksPerSecond;
}

double TimeOfDay::secondsOfTick(std::int64_t tick) {
    return static_cast<double>(tick % clockTicksPerDay) / clockTicksPerSecond;
}

double TimeOfDay::elapsed(double startOfDay_s, double nowOfDay_s) {
    // A negative difference means midnight lay between: from 86399 to 1 gives -86398 + 86400 = 2
    // s.
    const double difference = nowOfDay_s - startOfDay_s;
    return difference < 0 ? difference + secondsPerDay : difference;
}

std::optional<std::int64_t> TimeOfDay::firstTickPast(double startOfDay_s, double seconds,
                                                     std::int64_t from) {
    // Within a day the elapsed time only grows from tick to tick.
    if (!(seconds < secondsPerDay - 1)) {
        // Elapsed time wraps below 86400 s, so for a longer wait the search below would never end.
        return std::nullopt;
    }
    const auto passed = [&](std::int64_t tick) {
        return elapsed(startOfDay_s, secondsOfTick(tick)) > seconds;
    };
    if (passed(from)) {
        return from;
    }
    // Near the end by arithmetic, then exactly by the same comparison the waiting loop makes.
    const double ticksLeft =
        (seconds - elapsed(startOfDay_s, secondsOfTick(from))) * clockTicksPerSecond;
    // For a 1 s wait from tick 0 at midnight, 18.2 ticks are left and the search starts at 17; 18
    // ticks are 0.989 s, so it stops at 19.
    std::int64_t tick = from + std::max<std::int64_t>(1, static_cast<std::int64_t>(ticksLeft) - 1);
    while (tick > from + 1 && passed(tick - 1)) {
        --tick;
    }
    while (!passed(tick)) {
        ++tick;
    }
    return tick;
}

}  // namespace kolumbra
