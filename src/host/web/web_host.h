#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/host.h"

struct EmscriptenKeyboardEvent;

namespace kolumbra {

// The game in a web page: the frame drawn into the page's canvas, keys from the page's keydown
// events, the speaker through Web Audio. The audio context is made at the first key, since
// browsers allow no sound before one; tones before it are not heard. One WebHost at a time (it
// listens to the page's window).
class WebHost final : public Host {
  public:
    WebHost();
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    double now() override;
    // Sleeps until time_s, the page going on meanwhile; a key ends a wait for input early.
    void waitUntil(double time_s, Wake wake) override;
    std::optional<KeyEvent> nextKey() override;
    void present(const Frame& frame) override;
    void sound(const ToneSegment& segment) override;

  private:
    static int onKeyDown(int eventType, const EmscriptenKeyboardEvent* event, void* self);

    double epoch_ms_;
    std::deque<KeyEvent> keys_;
    std::vector<std::uint32_t> canvasPixels_;  // the frame as the canvas takes it: RGBA bytes
    std::vector<std::int16_t> toneSamples_;
};

}  // namespace kolumbra
