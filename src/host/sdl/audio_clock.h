#pragma once

#include <cstdint>
#include <optional>

namespace kolumbra {

// Places the audio stream on the host clock. The stream runs a fixed latency behind the host
// clock, so that a sound started "now" is still ahead of the samples being rendered, and it
// advances by exactly the samples rendered, so that the wave has no seams. Only when the
// device's pace has drifted too far from the host clock does the stream jump back in line.
class AudioClock {
  public:
    AudioClock(int sampleRate_hz, double latency_s, double maxDrift_s);

    // The host time of the first of `samples` samples requested at host time now_s.
    double nextBuffer(double now_s, int samples);

  private:
    int sampleRate_hz_;
    double latency_s_;
    double maxDrift_s_;
    std::optional<double> anchor_s_;  // host time of the sample counted from
    std::int64_t samplesSinceAnchor_ = 0;
};

}  // namespace kolumbra
