#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/input/input_event.h"
#include "host/input/pad_inputs.h"

namespace kolumbra {

// The page's pointer events as the host takes them: the phase, whether a finger made it, the
// mouse button (0 left, 2 right), the point in the picture's pixels and the event's time.
enum class PointerPhase : std::uint8_t { down, move, up, cancel, held };

struct PagePointer {
    PointerPhase phase = PointerPhase::down;
    bool touch = false;
    int button = 0;
    int x = 0;
    int y = 0;
    double time_ms = 0;
};

// Turns a mouse's and a finger's events into the input translator's inputs. A mouse button is a
// click (the right one Esc) when pressed, and every move of the mouse is a move. A finger that
// lifts where it touched is a click; one that slides farther than a jitter drags (a move at each
// step, and nothing when it lifts); one held still for longPress_ms is Esc. The page reports a
// finger still down after longPress_ms as `held`.
class PointerGestures {
  public:
    static constexpr double longPress_ms = 500;
    // How far a finger slides, in the picture's pixels, before it drags rather than taps.
    static constexpr int tapJitter = 12;

    std::optional<PointerInput> take(const PagePointer& event);
    // After a finger's touch: when the page should report it `held`, in ms; 0 otherwise.
    double heldAfter_ms(const PagePointer& event) const;

  private:
    enum class Touch : std::uint8_t { none, down, dragging, done };
    Touch touch_ = Touch::none;
    PagePointer touchStart_;
    std::optional<PointerInput> lastMove_;
};

// The page's gamepad as it stands at one look: the pressed buttons of the standard layout (bit i
// for button i) and the left stick (-1 to 1, right and down positive).
struct PadSample {
    std::uint32_t pressed = 0;
    double stickX = 0;
    double stickY = 0;
    double time_ms = 0;
};

// The pad's buttons, one input each time a button goes down; the stick is a direction past its
// dead zone, and a held direction repeats as a held key does, as in the window.
class PadReader {
  public:
    std::vector<PadButton> take(const PadSample& sample);

  private:
    std::uint32_t pressed_ = 0;
    PadInputs pad_;
    PadInputs::Stick stick_;
};

}  // namespace kolumbra
