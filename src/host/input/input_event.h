#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <variant>

namespace kolumbra {

// Inputs beyond the keyboard, as a host receives them. The game never sees them: the input
// translator turns each into a goal and types the game's own keys toward it at its waits for input.

// A mouse button or a touch at a point of the 640 x 350 picture, in its pixels (x 0-639 from the
// left, y 0-349 from the top), whatever size the picture is shown at.
struct PointerInput {
    enum class Kind : std::uint8_t {
        click,       // a left click or a tap
        rightClick,  // a right click or a long press: Esc
        move,        // the pointer moved there (a drag on touch)
    };
    Kind kind = Kind::click;
    int x = 0;
    int y = 0;
    friend bool operator==(const PointerInput&, const PointerInput&) = default;
};

// A gamepad's button; the d-pad and the stick's four directions come as Up, Down, Left, Right,
// one input for each press and for each repeat of a held direction.
enum class PadButton : std::uint8_t { a, b, x, y, start, up, down, left, right };

using InputEvent = std::variant<PointerInput, PadButton>;

// Where a host puts the inputs it receives, in their order, for the input translator to take at the
// host's next wait.
class InputQueue {
  public:
    void push(const InputEvent& input) { inputs_.push_back(input); }
    bool empty() const { return inputs_.empty(); }
    std::optional<InputEvent> next() {
        if (inputs_.empty()) {
            return std::nullopt;
        }
        const InputEvent input = inputs_.front();
        inputs_.pop_front();
        return input;
    }

  private:
    std::deque<InputEvent> inputs_;
};

}  // namespace kolumbra
