#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "host/input_event.h"
#include "platform/host.h"

struct EmscriptenKeyboardEvent;

// Called by the page's script for its pointer and gamepad events: kind 0 a click or tap, 1 a
// right click or long press, 2 motion or a drag, at (x, y) in the 640 x 350 picture's pixels;
// button 0-8 for A, B, X, Y, Start, Up, Down, Left, Right. A click or a tap starts the page's
// sound, as a key does.
extern "C" {
void kolumbra_pointer(int kind, int x, int y);
void kolumbra_pad(int button);
}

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
    // Sleeps until time_s, the page going on meanwhile; a key or an input ends a wait for input
    // early.
    void waitUntil(double time_s, Wake wake) override;
    std::optional<KeyEvent> nextKey() override;
    void present(const Frame& frame) override;
    void sound(const ToneSegment& segment) override;

    // The page's taps, clicks, pointer motion and gamepad buttons (kolumbra_pointer and
    // kolumbra_pad put them here).
    InputQueue& inputs() { return inputs_; }
    // Takes an input from the page and ends a wait for input.
    void give(const InputEvent& input);

  private:
    static int onKeyDown(int eventType, const EmscriptenKeyboardEvent* event, void* self);

    double epoch_ms_;
    std::deque<KeyEvent> keys_;
    InputQueue inputs_;
    std::vector<std::uint32_t> canvasPixels_;  // the frame as the canvas takes it: RGBA bytes
    std::vector<std::int16_t> toneSamples_;
};

}  // namespace kolumbra
