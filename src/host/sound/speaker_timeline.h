#pragma once

#include <deque>

#include "platform/host.h"

namespace kolumbra {

// The speaker's tones as scheduled, in time order and never overlapping: a segment replaces
// whatever was scheduled from its start on, so a silent one only cuts the others short.
class SpeakerTimeline {
  public:
    void add(const ToneSegment& segment);
    const std::deque<ToneSegment>& tones() const { return tones_; }
    // Whether no tone sounds at any moment from from_s to to_s.
    bool silentBetween(double from_s, double to_s) const;
    // Drops the tones that ended at or before time_s.
    void forgetEndedBy(double time_s);

  private:
    std::deque<ToneSegment> tones_;
};

}  // namespace kolumbra
