/*
 * Simulates a host on a clock that slips: waits, key polls and pictures each add a random delay to
 * now_s_, and keys move from coming_ to arrived_ once the clock reaches them. Just the front of
 * coming_ is looked at, so keys must be given in order of time.
 */
#include "support/wall_clock_host.h"

#include <algorithm>
#include <utility>

#include "platform/failure.h"

namespace kolumbra::testing {

WallClockHost::WallClockHost(std::vector<Arrival> keys, double jitter_s, unsigned seed)
    : coming_(keys.begin(), keys.end()), jitter_s_(jitter_s), random_(seed) {}

void WallClockHost::during(double time_s, std::function<void()> hook) {
    hookAt_s_ = time_s;
    hook_ = std::move(hook);
}

void WallClockHost::work() {
    now_s_ += std::uniform_real_distribution<double>(0, jitter_s_)(random_);
}

void WallClockHost::arrive() {
    while (!coming_.empty() && coming_.front().at_s <= now_s_) {
        arrived_.push_back(coming_.front().key);
        coming_.pop_front();
    }
}

void WallClockHost::checkOpen() {
    if (closeAt_s_ && now_s_ >= *closeAt_s_) {
        throw WindowClosed{};
    }
}

void WallClockHost::waitUntil(double time_s, Wake wake) {
    double until_s = time_s;
    if (wake == Wake::onInput && arrived_.empty() && !coming_.empty()) {
        until_s = std::min(until_s, coming_.front().at_s);
    }
    // A key already there ends a wait for input at once.
    if (wake == Wake::onInput && !arrived_.empty()) {
        until_s = now_s_;
    }
    // Runs once, and not if the window closes first or at the same moment. It is reset before the
    // call, so a hook that waits does not start itself again.
    if (hookAt_s_ && *hookAt_s_ <= until_s && !(closeAt_s_ && *closeAt_s_ <= *hookAt_s_)) {
        now_s_ = std::max(now_s_, *hookAt_s_);
        hookAt_s_.reset();
        hook_();
    }
    if (closeAt_s_ && *closeAt_s_ <= until_s) {
        now_s_ = std::max(now_s_, *closeAt_s_);
        checkOpen();
    }
    // A deadline already past must not turn the clock back.
    now_s_ = std::max(now_s_, until_s);
    work();  // woken a little late
    arrive();
}

std::optional<KeyEvent> WallClockHost::nextKey() {
    checkOpen();
    work();
    arrive();
    if (arrived_.empty()) {
        return std::nullopt;
    }
    const KeyEvent key = arrived_.front();
    arrived_.pop_front();
    return key;
}

void WallClockHost::present(const Frame&) {
    // The stall is spent on one picture.
    now_s_ += std::exchange(stall_s_, 0);
    work();
}

}  // namespace kolumbra::testing
