#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "host/script/script.h"
#include "host/script/script_feed.h"
#include "host/sound/speaker_timeline.h"
#include "platform/host.h"

namespace kolumbra {

// A host without window or sound device: a virtual clock that moves only by the program's own
// waits, keys typed from a script as ScriptFeed says. When the script is over, or the run has
// lasted its longest time, it throws ScriptEnded.
class HeadlessHost final : public Host {
  public:
    explicit HeadlessHost(std::vector<ScriptToken> script, double maxSeconds = 3600);

    // What a `shot:` token does, given its file name.
    void setShooter(std::function<void(const std::string& name)> shoot) {
        feed_.setShooter(std::move(shoot));
    }

    double now() override { return now_s_; }
    void waitUntil(double time_s, Wake wake) override;
    std::optional<KeyEvent> nextKey() override { return feed_.nextKey(now_s_); }
    // The script's clicks, motion and pad buttons.
    InputQueue& inputs() { return feed_.inputs(); }
    void present(const Frame& frame) override;
    bool showsPictures() const override { return false; }
    void sound(const ToneSegment& segment) override;

    // Every tone the speaker started, each cut short by a later stop.
    const std::deque<ToneSegment>& tones() const { return tones_.tones(); }
    int framesPresented() const { return framesPresented_; }

  private:
    // Moves the clock on; throws ScriptEnded past the run's longest time.
    void advanceTo(double time_s);

    ScriptFeed feed_;
    double maxSeconds_;
    double now_s_ = 0;
    SpeakerTimeline tones_;
    int framesPresented_ = 0;
};

}  // namespace kolumbra
