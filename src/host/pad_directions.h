#pragma once

#include <optional>

#include "host/input_event.h"

namespace kolumbra {

// The direction a game controller's stick points to: the axis that reaches further, once it is
// past the dead zone; a direction once taken holds until the stick comes back nearly to the
// middle, so that a stick held at the edge of the dead zone does not chatter. Axes as SDL gives
// them, -32768 to 32767, y growing downwards.
std::optional<PadButton> stickDirection(int x, int y, std::optional<PadButton> held);

// A direction held on the d-pad or the stick repeats like a held key: after a delay, then at a
// steady rate, for as long as it is held.
class HeldDirection {
  public:
    static constexpr double delay_s = 0.4;
    static constexpr double interval_s = 0.1;

    void press(PadButton direction, double now_s);
    // Only the direction held stops repeating.
    void release(PadButton direction);
    // The repeat that is due by now_s, if any; the next then counts from it.
    std::optional<PadButton> repeatDue(double now_s);
    // When the next repeat is due, while a direction is held.
    std::optional<double> nextRepeat_s() const;

  private:
    std::optional<PadButton> held_;
    double next_s_ = 0;
};

}  // namespace kolumbra
