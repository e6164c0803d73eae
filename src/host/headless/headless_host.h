#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/speaker_timeline.h"
#include "platform/host.h"

namespace kolumbra {

// One token of a script: a key typed when the program waits for input, a stretch of time that
// passes with no key, or a screenshot taken at that point.
struct ScriptToken {
    enum class Kind { key, wait, shot };
    Kind kind = Kind::key;
    KeyEvent key;
    double seconds = 0;
    std::string path;
};

// Reads a script: tokens separated by white space, '#' to the end of the line a comment.
// Throws std::runtime_error naming the line and the token it cannot read.
std::vector<ScriptToken> parseScript(std::string_view text);

// A host without window or sound device: a virtual clock that moves only by the program's own
// waits, keys typed from a script whenever the program waits for input. When the script is used
// up and the program waits for input, or the run has lasted its longest time, it throws
// ScriptEnded.
class HeadlessHost final : public Host {
  public:
    explicit HeadlessHost(std::vector<ScriptToken> script, double maxSeconds = 3600);

    // How to draw the picture for a `shot:` token (the page with blinking text in its on phase).
    void setSnapshot(std::function<void(Frame&)> snapshot) { snapshot_ = std::move(snapshot); }

    double now() override { return now_s_; }
    void waitUntil(double time_s, Wake wake) override;
    std::optional<KeyEvent> nextKey() override;
    void present(const Frame& frame) override;
    bool showsPictures() const override { return false; }
    void sound(const ToneSegment& segment) override;

    // Every tone the speaker started, each cut short by a later stop.
    const std::deque<ToneSegment>& tones() const { return tones_.tones(); }
    int framesPresented() const { return framesPresented_; }
    bool scriptUsedUp() const { return next_ >= script_.size(); }

  private:
    // Moves the clock on; throws ScriptEnded past the run's longest time.
    void advanceTo(double time_s);
    void takeScriptStep();

    std::vector<ScriptToken> script_;
    std::size_t next_ = 0;
    double maxSeconds_;
    double now_s_ = 0;
    double quietUntil_s_ = -1;  // a wait token in progress ends here
    std::optional<KeyEvent> typed_;
    std::function<void(Frame&)> snapshot_;
    SpeakerTimeline tones_;
    int framesPresented_ = 0;
};

}  // namespace kolumbra
