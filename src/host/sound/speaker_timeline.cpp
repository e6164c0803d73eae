/*
 * Keeps the tones sorted by cutting the tail of the queue on each add, so that ends rise along
 * with starts and old tones can be dropped from the front alone.
 */
#include "host/sound/speaker_timeline.h"

#include <algorithm>

namespace kolumbra {

namespace {
double end_s(const ToneSegment& tone) {
    return tone.start_s + tone.duration_s;
}
}  // namespace

void SpeakerTimeline::add(const ToneSegment& segment) {
    while (!tones_.empty() && tones_.back().start_s >= segment.start_s) {
        tones_.pop_back();
    }
    if (!tones_.empty()) {
        ToneSegment& last = tones_.back();
        // A tone of 0.5 s from 1.0 s is cut to 0.2 s by a segment at 1.2 s.
        last.duration_s = std::min(last.duration_s, segment.start_s - last.start_s);
    }
    if (segment.duration_s > 0 && segment.frequency_hz > 0) {
        tones_.push_back(segment);
    }
}

bool SpeakerTimeline::silentBetween(double from_s, double to_s) const {
    return std::none_of(tones_.begin(), tones_.end(), [&](const ToneSegment& tone) {
        return tone.start_s <= to_s && from_s < end_s(tone);
    });
}

void SpeakerTimeline::forgetEndedBy(double time_s) {
    while (!tones_.empty() && end_s(tones_.front()) <= time_s) {
        tones_.pop_front();
    }
}

}  // namespace kolumbra
