#pragma once

#include <optional>

#include "host/input/input_event.h"

namespace kolumbra {

// The direction a game controller's stick points to: the axis that reaches further, once it is
// past the dead zone; a direction once taken holds until the stick comes back nearly to the
// middle, so that a stick held at the edge of the dead zone does not chatter. Axes from -1 to 1,
// y growing downwards.
std::optional<PadButton> stickDirection(double x, double y, std::optional<PadButton> held);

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

// The game controllers as the hosts see them, the window's and the page's alike: buttons that go
// down and up, and each controller's left stick, its axes from -1 to 1 (right and down
// positive). What they make are the input translator's inputs: a button each time it goes down, the
// stick as a direction once it points past its dead zone, and the direction held last on the d-pad
// or a stick again and again, as a held key repeats.
class PadInputs {
  public:
    // Where a controller's stick stands and what it holds; the host keeps one a controller.
    struct Stick {
        double x = 0;
        double y = 0;
        std::optional<PadButton> held;
    };

    // The input a button's press makes.
    PadButton press(PadButton button, double now_s);
    void release(PadButton button);
    // The stick has moved to (x, y): the direction it has come to point to, if any.
    std::optional<PadButton> moveStick(Stick& stick, double x, double y, double now_s);
    // The stick's controller is gone: what it held stops repeating.
    void letGo(const Stick& stick);

    std::optional<PadButton> repeatDue(double now_s) { return held_.repeatDue(now_s); }
    std::optional<double> nextRepeat_s() const { return held_.nextRepeat_s(); }

  private:
    HeldDirection held_;
};

}  // namespace kolumbra
