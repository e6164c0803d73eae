#pragma once

#include <functional>
#include <vector>

#include "host/script/script.h"
#include "host/script/script_feed.h"
#include "platform/host.h"

namespace kolumbra {

// Plays a script back on a host of its own pace (the window's), then hands the keyboard to the
// player: until the script is over, the keys come from it as in a scripted run, and the
// player's are passed over.
class PlaybackHost final : public Host {
  public:
    // `handedOver` is told once, when the script is over.
    PlaybackHost(std::vector<ScriptToken> script, Host& player, std::function<void()> handedOver);

    // What a `shot:` token does, given its file name.
    void setShooter(std::function<void(const std::string& name)> shoot) {
        feed_.setShooter(std::move(shoot));
    }

    double now() override { return player_.now(); }
    void waitUntil(double time_s, Wake wake) override;
    std::optional<KeyEvent> nextKey() override;
    // The script's clicks, motion and pad buttons.
    InputQueue& inputs() { return feed_.inputs(); }
    void present(const Frame& frame) override { player_.present(frame); }
    void sound(const ToneSegment& segment) override { player_.sound(segment); }
    bool showsPictures() const override { return player_.showsPictures(); }

  private:
    ScriptFeed feed_;
    Host& player_;
    std::function<void()> handedOver_;
    bool playing_ = true;
};

}  // namespace kolumbra
