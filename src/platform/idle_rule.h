#pragma once

#include <cstdint>
#include <optional>

namespace kolumbra {

// When a polling loop may sleep. The clock changes only 18.2 times a second, so a loop that keeps
// finding no key, or the same clock value, may sleep until the next tick (or a key) without any
// visible difference. A loop polls the keyboard, the clock, or both in turn; it is idle after 16
// rounds that found nothing new, with no other service called in between. Any other service
// ends the loop, and so does a poll that does not fit its pattern, so that a short loop after it
// (the 8 reads that discard typed-ahead keys) starts counting afresh and stays instant.
class IdleRule {
  public:
    static constexpr int idleRounds = 16;

    enum class Poll : std::uint8_t { keyboard, clock };
    // What an idle loop polls, which says what may wake it.
    enum class Loop : std::uint8_t { keyboard, clock, keyboardAndClock };

    // Records a poll that found something new (a key, a clock on a new tick) or nothing; returns
    // the loop that is now idle and may sleep. Counting starts over after that sleep.
    std::optional<Loop> poll(Poll poll, bool foundSomething);

    // A service other than the two polls: the polling loop, if any, has ended.
    void otherService() { pattern_ = Pattern::none; }

  private:
    enum class Pattern : std::uint8_t { none, firstPoll, oneKind, bothInTurn };

    void startLoop();

    Pattern pattern_ = Pattern::none;
    Poll last_ = Poll::keyboard;
    int idlePolls_ = 0;  // since the loop began, last found something or last slept
};

}  // namespace kolumbra
