#include "host/script/paced_host.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/failure.h"

namespace kolumbra {

namespace {

// A key that comes while the program waits for input is timed to the millisecond.
constexpr double keyTolerance_s = 0.0005;
constexpr double anywhere = std::numeric_limits<double>::infinity();
// Tones that follow each other keep the wall clock's lead they began with, so that a melody
// stays gapless while the lead grows; beyond this drift they take the new one. It is less than
// the audio stream's latency, so no tone starts in what has already been played.
constexpr double toneDrift_s = 0.01;
// While recording, a long wait rewrites the recording's last line this often, so that a kill
// loses no more of the session.
constexpr double recordingStep_s = 1;

ScriptToken timing(ScriptToken::Kind kind, double seconds) {
    ScriptToken token;
    token.kind = kind;
    token.seconds = seconds;
    return token;
}

}  // namespace

PacedHost::PacedHost(Host& wallClock) : wallClock_(wallClock), behind_s_(wallClock.now()) {}

void PacedHost::waitUntil(double time_s, Wake wake) {
    const double start_s = now_s_;
    if (!(time_s > start_s)) {
        return;
    }
    if (closed_) {
        endSession(start_s, time_s, start_s);
    }
    for (SessionRecord* record : records_) {
        record->reached(delayInto(lastKey_s_, start_s, time_s, start_s, anywhere));
    }
    if (wake == Wake::onInput && !idleFrom_s_) {
        idleFrom_s_ = start_s;
        idleWaitEnd_s_.reset();
    }
    // This clock follows the wall clock at a lead that only a wait whose time had already passed
    // when it began moves on: a wait that ends late (SDL's whole milliseconds, a busy desktop)
    // leaves it as it was, so the next one ends on time and no lateness adds up.
    behind_s_ = std::max(behind_s_, wallClock_.now() - time_s);
    std::deque<KeyEvent> keys;
    try {
        sleepUntil(start_s, time_s, wake);
    } catch (const WindowClosed&) {
        endSession(start_s, time_s, wallClock_.now() - behind_s_);
    }
    if (wake == Wake::onInput) {
        keys = takeWallClockKeys();
    }
    const double wall_s = wallClock_.now();
    const double reached_s = std::clamp(wall_s - behind_s_, start_s, time_s);
    if (closed_) {
        endSession(start_s, time_s, reached_s);
    }
    waitStart_s_ = start_s;
    keySinceWait_ = false;
    // After a wait for input, which took in what had come, a script would have nothing more.
    lookDue_ = wake == Wake::atDeadline;
    if (keys.empty()) {
        // A wait ends at its time, unless the wall-clock host woke early.
        now_s_ = wake == Wake::atDeadline ? time_s : reached_s;
        if (wake == Wake::onInput) {
            idleWaitEnd_s_ = now_s_;
        }
    } else {
        timeKeysIntoWait(std::move(keys), start_s, time_s, reached_s);
    }
}

double PacedHost::wallClockNow() {
    return std::max(now_s_, wallClock_.now() - behind_s_);
}

void PacedHost::sleepUntil(double start_s, double time_s, Wake wake) {
    const double until_s = time_s + behind_s_;
    if (std::none_of(records_.begin(), records_.end(),
                     [](const SessionRecord* record) { return record->followsLongWaits(); })) {
        wallClock_.waitUntil(until_s, wake);
        return;
    }
    for (;;) {
        const double step_s = std::min(until_s, wallClock_.now() + recordingStep_s);
        wallClock_.waitUntil(step_s, wake);
        // Woken before the step's end, it was for a key.
        const double wall_s = wallClock_.now();
        if (step_s == until_s || wall_s < step_s) {
            return;
        }
        const double reached_s = std::clamp(wall_s - behind_s_, start_s, time_s);
        for (SessionRecord* record : records_) {
            record->reached(delayInto(lastKey_s_, start_s, time_s, reached_s, keyTolerance_s));
        }
    }
}

std::deque<KeyEvent> PacedHost::takeWallClockKeys() {
    std::deque<KeyEvent> keys;
    try {
        while (const auto key = wallClock_.nextKey()) {
            keys.push_back(*key);
        }
    } catch (const WindowClosed&) {
        closed_ = true;
        keys.clear();
    }
    return keys;
}

// As a script has it, the first key is typed a wait: after the first wait for input since the
// last key began, and later than any such wait that ended without one; any more come with it.
void PacedHost::timeKeysIntoWait(std::deque<KeyEvent> keys, double start_s, double time_s,
                                 double near_s) {
    const double from_s = *idleFrom_s_;
    const double after_s = idleWaitEnd_s_.value_or(std::nextafter(from_s, -anywhere));
    const double delay_s = delayInto(from_s, after_s, time_s, near_s, keyTolerance_s);
    now_s_ = std::max(start_s, from_s + delay_s);
    give(keys.front(), timing(ScriptToken::Kind::wait, delay_s), now_s_);
    keys.pop_front();
    for (const KeyEvent& key : keys) {
        give(key, timing(ScriptToken::Kind::after, 0), now_s_);
    }
}

void PacedHost::give(const KeyEvent& key, const ScriptToken& timing, double typed_s) {
    given_.push_back(key);
    for (SessionRecord* record : records_) {
        record->key(timing, key);
    }
    lastKey_s_ = typed_s;
    keySinceWait_ = true;
    idleFrom_s_.reset();
    idleWaitEnd_s_.reset();
}

std::optional<KeyEvent> PacedHost::nextKey() {
    if (lookDue_) {
        lookDue_ = false;
        // Keys that came while the program was busy are typed ahead: in a script, at a moment
        // within the last wait, so that this look is the first to find them.
        for (const KeyEvent& key : takeWallClockKeys()) {
            if (keySinceWait_) {
                give(key, timing(ScriptToken::Kind::after, 0), lastKey_s_);
            } else {
                const double delay_s =
                    delayInto(lastKey_s_, waitStart_s_, now_s_, now_s_, anywhere);
                give(key, timing(ScriptToken::Kind::after, delay_s), lastKey_s_ + delay_s);
            }
        }
    }
    if (given_.empty()) {
        return std::nullopt;
    }
    const KeyEvent key = given_.front();
    given_.pop_front();
    return key;
}

void PacedHost::endSession(double start_s, double time_s, double near_s) {
    const double delay_s = delayInto(lastKey_s_, start_s, time_s, near_s, keyTolerance_s);
    now_s_ = lastKey_s_ + delay_s;
    for (SessionRecord* record : records_) {
        record->ended(delay_s);
    }
    throw WindowClosed{};
}

void PacedHost::sound(const ToneSegment& segment) {
    // A tone that starts now starts now on the wall clock too, however long the program has
    // been busy since its last wait.
    const double lead_s = wallClock_.now() - now_s_;
    if (segment.start_s > toneEnd_s_ || lead_s - toneBehind_s_ > toneDrift_s) {
        toneBehind_s_ = lead_s;
    }
    toneEnd_s_ = std::max(toneEnd_s_, segment.start_s + segment.duration_s);
    wallClock_.sound({segment.start_s + toneBehind_s_, segment.duration_s, segment.frequency_hz});
}

}  // namespace kolumbra
