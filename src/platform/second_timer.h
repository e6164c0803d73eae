#pragma once

#include <cstdint>

namespace kolumbra {

// The once-a-second event, counted in clock ticks. Disabled after arming; enabling from disabled
// starts a fresh period; while enabled or held every ended period makes it pending; a pending
// event is delivered only while enabled, and holds the event until its handler returns.
class SecondTimer {
  public:
    enum class State { unarmed, disabled, enabled, held };

    void arm(std::int64_t periodTicks);
    void enable(std::int64_t nowTick);
    void disable();
    // Counts the periods that have ended by nowTick.
    void advance(std::int64_t nowTick);
    // True when the handler is to run now; the event is then held.
    bool takeDelivery();
    // The handler has returned normally: a held event is enabled again.
    void handlerReturned();

    State state() const { return state_; }
    bool pending() const { return pending_; }

  private:
    State state_ = State::unarmed;
    bool pending_ = false;
    std::int64_t periodTicks_ = 0;
    std::int64_t periodStart_ = 0;
};

}  // namespace kolumbra
