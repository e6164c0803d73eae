#include "platform/idle_rule.h"

namespace kolumbra {

void IdleRule::startLoop() {
    pattern_ = Pattern::firstPoll;
    idlePolls_ = 0;
}

std::optional<IdleRule::Loop> IdleRule::poll(Poll poll, bool foundSomething) {
    const bool sameKind = poll == last_;
    switch (pattern_) {
        case Pattern::none:
            startLoop();
            break;
        case Pattern::firstPoll:  // the second poll sets the loop's pattern
            pattern_ = sameKind ? Pattern::oneKind : Pattern::bothInTurn;
            break;
        case Pattern::oneKind:
            if (!sameKind) {
                startLoop();
            }
            break;
        case Pattern::bothInTurn:
            if (sameKind) {
                startLoop();
            }
            break;
    }
    last_ = poll;
    if (foundSomething) {
        idlePolls_ = 0;
        return std::nullopt;
    }
    ++idlePolls_;
    if (pattern_ != Pattern::bothInTurn) {
        if (idlePolls_ < idleRounds) {
            return std::nullopt;
        }
        idlePolls_ = 0;
        return poll == Poll::keyboard ? Loop::keyboard : Loop::clock;
    }
    // A loop of both sleeps only at its clock read: its next keyboard poll may already be the
    // first read of a discard that follows the loop, which must not sleep, while a key that comes
    // during a sleep at the clock read is still seen by the loop's own next keyboard poll.
    if (poll == Poll::keyboard || idlePolls_ < 2 * idleRounds) {
        return std::nullopt;
    }
    idlePolls_ = 0;
    return Loop::keyboardAndClock;
}

}  // namespace kolumbra
