#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "host/input/input_event.h"
#include "host/input/page_inputs.h"
#include "platform/host.h"
#include "platform/shown_colours.h"

struct EmscriptenKeyboardEvent;

namespace kolumbra {

// The game in a web page: the frame drawn into the page's canvas, keys from the page's keydown
// events, the mouse, fingers and gamepads as inputs for the input translator (the page hands them
// to takePointer and takePad), the speaker through Web Audio. The audio context is made at the
// first key, click or tap, since browsers allow no sound before one (a gamepad's button does not
// count); tones before it are not heard. One WebHost at a time (it listens to the page's window).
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

    // What the page's mouse, fingers and gamepads gave, for the input translator.
    InputQueue& inputs() { return inputs_; }
    // The page's colours setting, given to `show` now and whenever the player changes it.
    void showColoursThrough(std::function<void(const ShownColours&)> show);
    // The page's word that its setting has changed.
    void takePalette();
    // The page's pointer events on the picture and its looks at a gamepad. takePointer gives
    // the time after which the page should report the pointer held, in ms (0: never).
    double takePointer(const PagePointer& event);
    void takePad(const PadSample& sample);

  private:
    void push(const InputEvent& input);
    static int onKeyDown(int eventType, const EmscriptenKeyboardEvent* event, void* self);

    double epoch_ms_;
    std::deque<KeyEvent> keys_;
    InputQueue inputs_;
    PointerGestures gestures_;
    PadReader pad_;
    std::vector<std::uint32_t> canvasPixels_;  // the frame as the canvas takes it: RGBA bytes
    std::vector<std::int16_t> toneSamples_;
    std::function<void(const ShownColours&)> showColours_;
    bool coloursChanged_ = false;  // a wait for input returns for the picture in them
};

}  // namespace kolumbra
