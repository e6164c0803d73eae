#pragma once

#include <cstdint>
#include <optional>

namespace kolumbra {

inline constexpr double clockTicksPerSecond = 18.2;
inline constexpr double secondsPerDay = 86400;
inline constexpr std::int64_t clockTicksPerDay = 1572480;  // a day of 18.2 ticks a second

// The BIOS time of day: a tick count that advances 18.2 times a second and starts over at
// midnight, laid over the host's clock.
class TimeOfDay {
  public:
    explicit TimeOfDay(double startOfDay_s);  // the time of day when the host clock reads 0

    // Ticks since the midnight before the start, counted on past later midnights.
    std::int64_t tickAt(double host_s) const;
    // The host time at which a tick begins.
    double hostTimeOfTick(std::int64_t tick) const;
    // The time of day of a tick, in seconds since the midnight it belongs to.
    static double secondsOfTick(std::int64_t tick);
    // The seconds from one reading of the time of day to a later one, across a midnight too.
    static double elapsed(double startOfDay_s, double nowOfDay_s);
    // The first tick from `from` on at which more than `seconds` have passed since the reading
    // startOfDay_s; none for a wait of a day or more, which never ends.
    static std::optional<std::int64_t> firstTickPast(double startOfDay_s, double seconds,
                                                     std::int64_t from);

  private:
    double startTicks_;
};

}  // namespace kolumbra
