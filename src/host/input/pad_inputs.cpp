/*
 * Reduces stick positions to one direction at a time and times the repeats of a held direction.
 * The direction buttons and the sticks share a single HeldDirection, so the newest press takes
 * over the repeating. Presses are returned at once, while repeats come from repeatDue, for which
 * nextRepeat_s gives the time.
 */
#include "host/input/pad_inputs.h"

#include <cmath>

namespace kolumbra {

namespace {

// Of the axis' full travel: about half to take a direction, a third to let it go (as SDL's
// axes give them, 16000 and 10000 of 32767).
constexpr double takeAt = 16000.0 / 32767;
// Between the two thresholds the answer depends on what is held: 0.4 keeps a direction but does
// not start one, so a trembling stick does not flicker.
constexpr double letGoAt = 10000.0 / 32767;

bool isDirection(PadButton button) {
    return button == PadButton::up || button == PadButton::down || button == PadButton::left ||
           button == PadButton::right;
}

}  // namespace

std::optional<PadButton> stickDirection(double x, double y, std::optional<PadButton> held) {
    if (held) {
        // The travel toward the held direction, with positive y pointing down. It is tested before
        // the other axis: right held at x 0.35 stays right even with y at 0.9.
        const double along = *held == PadButton::left    ? -x
                             : *held == PadButton::right ? x
                             : *held == PadButton::up    ? -y
                                                         : y;
        if (along >= letGoAt) {
            return held;
        }
    }
    // The stronger axis decides, and a tie goes to the horizontal one.
    if (std::abs(x) >= std::abs(y)) {
        return std::abs(x) < takeAt ? std::nullopt
                                    : std::optional(x > 0 ? PadButton::right : PadButton::left);
    }
    return std::abs(y) < takeAt ? std::nullopt
                                : std::optional(y > 0 ? PadButton::down : PadButton::up);
}

void HeldDirection::press(PadButton direction, double now_s) {
    held_ = direction;
    next_s_ = now_s + delay_s;
}

void HeldDirection::release(PadButton direction) {
    // Letting go of a direction that a later one replaced changes nothing: after left, then up,
    // releasing left keeps up repeating.
    if (held_ == direction) {
        held_.reset();
    }
}

std::optional<PadButton> HeldDirection::repeatDue(double now_s) {
    if (!held_ || now_s < next_s_) {
        return std::nullopt;
    }
    // A wait that overslept several repeats gives one: a held key's repeats do not pile up.
    while (next_s_ <= now_s) {
        // Whole steps keep the rhythm: due at 1.0 with a 0.1 s interval and asked at 1.25, it
        // moves on to 1.3. The interval must be above zero for the loop to end.
        next_s_ += interval_s;
    }
    return held_;
}

std::optional<double> HeldDirection::nextRepeat_s() const {
    // next_s_ keeps its old value after a release, so held_ decides whether it counts.
    if (!held_) {
        return std::nullopt;
    }
    return next_s_;
}

PadButton PadInputs::press(PadButton button, double now_s) {
    if (isDirection(button)) {
        held_.press(button, now_s);
    }
    return button;
}

void PadInputs::release(PadButton button) {
    held_.release(button);
}

std::optional<PadButton> PadInputs::moveStick(Stick& stick, double x, double y, double now_s) {
    stick.x = x;
    stick.y = y;
    const std::optional<PadButton> direction = stickDirection(x, y, stick.held);
    if (direction == stick.held) {
        return std::nullopt;
    }
    // Must come before stick.held is overwritten, as it reads the old direction from there; on a
    // return to the centre this is what stops the repeats.
    letGo(stick);
    stick.held = direction;
    if (direction) {
        return press(*direction, now_s);
    }
    return std::nullopt;
}

void PadInputs::letGo(const Stick& stick) {
    if (stick.held) {
        held_.release(*stick.held);
    }
}

}  // namespace kolumbra
