#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "host/script/script.h"
#include "host/script/session_record.h"
#include "platform/host.h"

namespace kolumbra {

// A host on the wall clock (the window) seen on the emulated machine's own time, the time of a
// scripted run. That time moves only while the program waits, and follows the wall clock from a
// fixed start: the wall-clock host's time spent outside the waits (drawing a frame, opening the
// audio device, a busy desktop) is made up by sleeping less in the next waits, what they cannot
// make up the clock falls behind, and a wait that ends late is not counted against the next.
// Keys reach the program only where a script could type them: into a wait for input, timed to
// the millisecond from the moment the program began to wait, or, when they came while it was
// busy, at its first look at the keyboard after a wait, as keys typed ahead. So every session is
// a scripted run, and a recorder can write it as a script that replays it exactly (ScriptFeed
// tells what each token does).
class PacedHost final : public Host {
  public:
    explicit PacedHost(Host& wallClock);

    // Tells a record (more than one may listen) every key the program is given and how far the
    // session has come.
    void record(SessionRecord& record) { records_.push_back(&record); }

    double now() override { return now_s_; }
    // The machine's time the wall clock has come to, within the wait going on: the moment of a
    // window command (Alt+F12) given during it.
    double wallClockNow();
    // Throws WindowClosed when the window has been closed; the clock then stands where a script
    // of the session would end it.
    void waitUntil(double time_s, Wake wake) override;
    std::optional<KeyEvent> nextKey() override;
    void present(const Frame& frame) override { wallClock_.present(frame); }
    void sound(const ToneSegment& segment) override;
    bool showsPictures() const override { return wallClock_.showsPictures(); }

  private:
    // Sleeps on the wall clock for the wait from start_s to time_s, or until a key comes when
    // waiting for input; while recording, in steps of at most a second, each telling the
    // recorder how far the session has come.
    void sleepUntil(double start_s, double time_s, Wake wake);
    // The keys the wall-clock host has; a closed window is noted, to end the session at the
    // next wait.
    std::deque<KeyEvent> takeWallClockKeys();
    // Keys that came during this wait for input, which then ends when the first came.
    void timeKeysIntoWait(std::deque<KeyEvent> keys, double start_s, double time_s, double near_s);
    // Gives the program a key, which a script types with `timing` (a wait: or an after:) at
    // typed_s.
    void give(const KeyEvent& key, const ScriptToken& timing, double typed_s);
    // Ends the session in the wait from start_s to time_s, as near to near_s as a millisecond.
    [[noreturn]] void endSession(double start_s, double time_s, double near_s);

    Host& wallClock_;
    double now_s_ = 0;
    double behind_s_;  // how far the wall clock is ahead of this one when a wait ends on time
    std::vector<SessionRecord*> records_;

    std::deque<KeyEvent> given_;  // not yet handed to the program
    bool lookDue_ = false;        // the first look at the keyboard after a wait takes keys in
    bool keySinceWait_ = false;   // a key was given since the last wait ended
    bool closed_ = false;
    double waitStart_s_ = 0;  // of the last wait
    double lastKey_s_ = 0;    // when the last key was typed, as a script has it
    // The first wait for input since the last key began here: a wait: counts from there.
    std::optional<double> idleFrom_s_;
    // The last wait for input since then ended here: a key typed before would have come there.
    std::optional<double> idleWaitEnd_s_;

    double toneBehind_s_ = 0;  // the wall clock's lead when the tones going on began
    double toneEnd_s_ = -1;    // when they end
};

}  // namespace kolumbra
