/*
 * Runs the program in virtual time: the feed splits each wait at its script's moments and moves
 * the clock through advanceTo.
 */
#include "host/headless/headless_host.h"

#include <algorithm>

#include "platform/failure.h"

namespace kolumbra {

HeadlessHost::HeadlessHost(std::vector<ScriptToken> script, double maxSeconds)
    : feed_(std::move(script)), maxSeconds_(maxSeconds) {}

void HeadlessHost::advanceTo(double time_s) {
    if (time_s > maxSeconds_) {
        // The clock stops at the limit: with 3600, a move to 4000 leaves now() at 3600.
        now_s_ = std::max(now_s_, maxSeconds_);
        throw ScriptEnded{};
    }
    now_s_ = std::max(now_s_, time_s);
}

void HeadlessHost::waitUntil(double time_s, Wake wake) {
    if (!feed_.wait(now_s_, time_s, wake, [this](double to_s) { advanceTo(to_s); })) {
        throw ScriptEnded{};
    }
}

void HeadlessHost::present(const Frame&) {
    ++framesPresented_;
}

void HeadlessHost::sound(const ToneSegment& segment) {
    tones_.add(segment);
}

}  // namespace kolumbra
