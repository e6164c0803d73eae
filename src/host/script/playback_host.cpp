/*
 * Takes waits and keys from the script feed while playing_ holds and from the player afterwards;
 * waitUntil makes that switch, once.
 */
#include "host/script/playback_host.h"

namespace kolumbra {

PlaybackHost::PlaybackHost(std::vector<ScriptToken> script, Host& player,
                           std::function<void()> handedOver)
    : feed_(std::move(script)), player_(player), handedOver_(std::move(handedOver)) {}

void PlaybackHost::waitUntil(double time_s, Wake wake) {
    if (playing_) {
        // Each sleep on the player ends by draining its keys, so those pressed during playback do
        // not reach the program after the handover.
        playing_ = feed_.wait(player_.now(), time_s, wake, [this](double to_s) {
            player_.waitUntil(to_s, Wake::atDeadline);
            while (player_.nextKey()) {
            }
        });
        if (playing_) {
            return;
        }
        handedOver_();
    }
    // The rest of the wait in which the script ended is the player's.
    player_.waitUntil(time_s, wake);
}

std::optional<KeyEvent> PlaybackHost::nextKey() {
    return playing_ ? feed_.nextKey(player_.now()) : player_.nextKey();
}

}  // namespace kolumbra
