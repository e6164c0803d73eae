/*
 * Passes a run's calls on to the real host and films it on the side. Each wait first pictures the
 * frames the clock passed, then sends those whose sound is settled; finish() sends the rest. The
 * frame counts in pending_ add up to pictured_ - sent_.
 */
#include "host/video/filmed_host.h"

#include <cassert>

namespace kolumbra {

namespace {

// A tone may be scheduled to start a little before the moment it is asked for (to follow the
// one before without a gap), never this long before.
constexpr double toneBackdate_s = 0.1;

}  // namespace

FilmedHost::FilmedHost(Host& run, VideoOutput& output, int width_px, int height_px, double from_s)
    : run_(run),
      output_(output),
      width_px_(width_px),
      height_px_(height_px),
      target_(fitCentred(width_px, height_px, 4, 3)),
      scaled_(static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px)),
      synth_(videoSampleRate_hz),
      samples_(videoSamplesPerFrame) {
    // With from_s = 0.04, frames 0 to 2 (the last at 0.033 s) are skipped and filming starts at
    // frame 3.
    while (frameTime_s(pictured_) < from_s) {
        ++pictured_;
    }
    sent_ = pictured_;
}

void FilmedHost::waitUntil(double time_s, Wake wake) {
    try {
        run_.waitUntil(time_s, wake);
    } catch (...) {
        // A wait that throws may still have moved the clock; its frames are pictured here and left
        // for finish() to send.
        pictureUntil(run_.now());
        throw;
    }
    pictureUntil(run_.now());
    send(run_.now() - toneBackdate_s);
}

void FilmedHost::sound(const ToneSegment& segment) {
    run_.sound(segment);
    synth_.add(segment);
}

void FilmedHost::pictureUntil(double time_s) {
    assert(machine_ != nullptr);
    Ega& ega = machine_->ega();
    // A frame exactly at time_s waits for the next call, as more may yet be drawn at that moment.
    for (; frameTime_s(pictured_) < time_s; ++pictured_) {
        renderer_.render(ega, Machine::blinkOnAt(frameTime_s(pictured_)), machine_->shownColours(),
                         frame_);
        // An unchanged picture only lengthens the last still; the first frame needs one
        // regardless.
        if (pending_.empty() || !frame_.changed.empty()) {
            pending_.push_back({frame_.rgb, 0});
        }
        ++pending_.back().frames;
    }
}

void FilmedHost::send(std::optional<double> soundDoneBy_s) {
    // Judged by the frame's end: frame 100 ends at 101 / 60 = 1.683 s, so in a wait it goes once
    // the clock reaches about 1.783 s.
    while (!pending_.empty() && pending_.front().frames > 0 &&
           (!soundDoneBy_s || frameTime_s(sent_ + 1) <= *soundDoneBy_s)) {
        Still& still = pending_.front();
        if (!frontScaled_) {
            scaler_.scale(
                ConstImageView{still.page.data(), Frame::width, Frame::height, Frame::width},
                ImageView{scaled_.data(), width_px_, height_px_, width_px_}, target_);
            frontScaled_ = true;
        }
        output_.picture(scaled_);
        synth_.render(frameTime_s(sent_), samples_);
        output_.sound(samples_);
        ++sent_;
        // The last picture stays, scaled, for the frames to come that show it too.
        if (--still.frames == 0 && pending_.size() > 1) {
            pending_.pop_front();
            frontScaled_ = false;
        }
    }
}

void FilmedHost::finish(double end_s) {
    pictureUntil(end_s);
    send(std::nullopt);
}

}  // namespace kolumbra
