#include "host/pad_directions.h"

#include <cstdlib>

namespace kolumbra {

namespace {

// Of the axis' full travel of 32767: about half to take a direction, a third to let it go.
constexpr int takeAt = 16000;
constexpr int letGoAt = 10000;

}  // namespace

std::optional<PadButton> stickDirection(int x, int y, std::optional<PadButton> held) {
    if (held) {
        const int along = *held == PadButton::left    ? -x
                          : *held == PadButton::right ? x
                          : *held == PadButton::up    ? -y
                                                      : y;
        if (along >= letGoAt) {
            return held;
        }
    }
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
        next_s_ += interval_s;
    }
    return held_;
}

std::optional<double> HeldDirection::nextRepeat_s() const {
    if (!held_) {
        return std::nullopt;
    }
    return next_s_;
}

}  // namespace kolumbra
