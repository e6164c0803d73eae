#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/script/paced_host.h"
#include "host/script/session_record.h"

namespace kolumbra {

// The keys of a session as the text of a script, kept as the session goes on.
class SessionScript final : public SessionRecord {
  public:
    explicit SessionScript(double startOfDay_s);
    void key(const ScriptToken& timing, const KeyEvent& key) override;
    void reached(double) override {}
    void ended(double) override {}
    bool followsLongWaits() const override { return false; }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// A capture of the window as a video (Alt+F12 starts and stops it) into
// kolumbra-YYYYMMDD-HHMMSS.mp4 in the current folder. It is rendered from the session's own
// keys, as a recording replays: once it stops, a scripted run of this program replays the session
// so far and films it from the capture's start to its stop, exact to the pixel and the sample,
// while the window plays on with nothing more to do.
class WindowCapture {
  public:
    // `note` shows in the window's title while the capture goes on (empty: none).
    WindowCapture(PacedHost& session, const SessionScript& script,
                  std::function<void(const std::string& note)> note);
    void toggle();

  private:
    void start();
    void stop();

    PacedHost& session_;
    const SessionScript& script_;
    std::function<void(const std::string&)> note_;
    std::optional<double> from_s_;
    std::string path_;
    std::vector<pid_t> renders_;
};

}  // namespace kolumbra
