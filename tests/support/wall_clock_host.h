#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "platform/host.h"

namespace kolumbra::testing {

// A window on a wall clock of its own, for the paced host to run on: keys arrive at given wall
// times, and every call outside the waits takes a little time, as drawing and a busy desktop do.
class WallClockHost final : public Host {
  public:
    struct Arrival {
        double at_s;
        KeyEvent key;
    };
    // `jitter_s`: each call outside a wait, and each wake-up, takes up to that long (seeded).
    explicit WallClockHost(std::vector<Arrival> keys = {}, double jitter_s = 0, unsigned seed = 1);

    // The window closes at this wall time.
    void closeAt(double time_s) { closeAt_s_ = time_s; }
    // Runs at the first wake-up at or after this wall time, inside the wait.
    void during(double time_s, std::function<void()> hook);
    // The next present takes this long (opening an audio device, say).
    void stallNextPresent(double seconds) { stall_s_ = seconds; }

    double now() override { return now_s_; }
    void waitUntil(double time_s, Wake wake) override;
    std::optional<KeyEvent> nextKey() override;
    void present(const Frame& frame) override;
    void sound(const ToneSegment& segment) override { tones_.push_back(segment); }

    const std::vector<ToneSegment>& tones() const { return tones_; }

  private:
    void work();  // time spent outside the waits
    void arrive();
    void checkOpen();

    std::deque<Arrival> coming_;
    std::deque<KeyEvent> arrived_;
    double now_s_ = 0;
    double jitter_s_;
    std::mt19937 random_;
    std::optional<double> closeAt_s_;
    std::optional<double> hookAt_s_;
    std::function<void()> hook_;
    double stall_s_ = 0;
    std::vector<ToneSegment> tones_;
};

}  // namespace kolumbra::testing
