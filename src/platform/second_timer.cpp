/*
 * Runs a periodic event as a small state machine on tick counts passed in by the caller; it reads
 * no clock itself. After arm and enable, the caller repeats advance and takeDelivery, and reports
 * the handler's end with handlerReturned. Pending is a single flag, so several periods that end
 * before a delivery yield one event.
 */
#include "platform/second_timer.h"

#include "platform/failure.h"

namespace kolumbra {

void SecondTimer::arm(std::int64_t periodTicks) {
    if (periodTicks < 1) {
        throw Failure("timer period shorter than one clock tick");
    }
    periodTicks_ = periodTicks;
    state_ = State::disabled;
    pending_ = false;
}

void SecondTimer::enable(std::int64_t nowTick) {
    switch (state_) {
        case State::unarmed:
            throw Failure("timer enabled before it was armed");
        case State::disabled:
            periodStart_ = nowTick;
            pending_ = false;
            break;
        case State::enabled:
        case State::held:
            break;
    }
    state_ = State::enabled;
}

void SecondTimer::disable() {
    if (state_ == State::unarmed) {
        throw Failure("timer disabled before it was armed");
    }
    state_ = State::disabled;
    pending_ = false;
}

void SecondTimer::advance(std::int64_t nowTick) {
    if (state_ != State::enabled && state_ != State::held) {
        return;
    }
    if (nowTick >= periodStart_ + periodTicks_) {
        const std::int64_t ended = (nowTick - periodStart_) / periodTicks_;
        // Moves on by whole periods to keep the rhythm: with period 18, start 100 and now 140, two
        // periods have ended and the next starts at 136, not 140.
        periodStart_ += ended * periodTicks_;
        pending_ = true;
    }
}

bool SecondTimer::takeDelivery() {
    if (state_ != State::enabled || !pending_) {
        return false;
    }
    pending_ = false;
    state_ = State::held;
    return true;
}

void SecondTimer::handlerReturned() {
    // If the handler disabled the event, it stays disabled.
    if (state_ == State::held) {
        state_ = State::enabled;
    }
}

}  // namespace kolumbra
