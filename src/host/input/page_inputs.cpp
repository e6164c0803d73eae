/*
 * Each pointer event or gamepad sample is read against the state the one before it left behind. A
 * finger's touch lives in touch_: down starts it, a slide or a long hold changes what it means,
 * and up or cancel ends it, so its events must come in order. PadReader finds presses and releases
 * in the difference between two samples and leaves the timing of repeats to PadInputs.
 */
#include "host/input/page_inputs.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kolumbra {

std::optional<PointerInput> PointerGestures::take(const PagePointer& event) {
    using Kind = PointerInput::Kind;
    const PointerInput here{Kind::click, event.x, event.y};
    if (!event.touch) {
        if (event.phase == PointerPhase::down) {
            if (event.button == 0 || event.button == 2) {
                return PointerInput{event.button == 0 ? Kind::click : Kind::rightClick, event.x,
                                    event.y};
            }
        } else if (event.phase == PointerPhase::move) {
            const PointerInput move{Kind::move, event.x, event.y};
            // Empty at first, so the first move passes; later a move equal to the last one
            // reported gives nothing.
            if (move != lastMove_) {
                lastMove_ = move;
                return move;
            }
        }
        return std::nullopt;
    }
    switch (event.phase) {
        case PointerPhase::down:
            touch_ = Touch::down;
            touchStart_ = event;
            return std::nullopt;
        case PointerPhase::move:
            // Each axis counts alone: from a start at (100, 100), (112, 88) may still be a tap but
            // (113, 100) drags, and sliding back does not undo it.
            if (touch_ == Touch::down && (std::abs(event.x - touchStart_.x) > tapJitter ||
                                          std::abs(event.y - touchStart_.y) > tapJitter)) {
                touch_ = Touch::dragging;
            }
            if (touch_ == Touch::dragging) {
                return PointerInput{Kind::move, event.x, event.y};
            }
            return std::nullopt;
        case PointerPhase::held:
            // A touch that began at 1000 ms becomes Esc from 1500 ms on, at the point where it
            // began; `done` then keeps the lift from clicking as well.
            if (touch_ == Touch::down && event.time_ms - touchStart_.time_ms >= longPress_ms) {
                touch_ = Touch::done;
                return PointerInput{Kind::rightClick, touchStart_.x, touchStart_.y};
            }
            return std::nullopt;
        case PointerPhase::up:
            // The touch ends whatever it had become, but only one still `down` clicks, at the
            // point where it lifts.
            if (std::exchange(touch_, Touch::none) == Touch::down) {
                return here;
            }
            return std::nullopt;
        case PointerPhase::cancel:
            touch_ = Touch::none;
            return std::nullopt;
    }
    return std::nullopt;
}

double PointerGestures::heldAfter_ms(const PagePointer& event) const {
    return event.touch && event.phase == PointerPhase::down ? longPress_ms : 0;
}

namespace {

// The buttons of the standard layout the game answers to, by their index there.
constexpr std::array<std::pair<unsigned, PadButton>, 9> padButtons{{
    {0, PadButton::a},
    {1, PadButton::b},
    {2, PadButton::x},
    {3, PadButton::y},
    {9, PadButton::start},
    {12, PadButton::up},
    {13, PadButton::down},
    {14, PadButton::left},
    {15, PadButton::right},
}};

}  // namespace

std::vector<PadButton> PadReader::take(const PadSample& sample) {
    const double now_s = sample.time_ms / 1000;
    std::vector<PadButton> inputs;
    for (const auto& [index, button] : padButtons) {
        // With 0x1000 before and 0x1001 now, bit 12 (up) is unchanged and only bit 0 (a) counts as
        // a press.
        const bool now = (sample.pressed >> index & 1U) != 0;
        const bool before = (pressed_ >> index & 1U) != 0;
        if (now && !before) {
            inputs.push_back(pad_.press(button, now_s));
        } else if (!now && before) {
            pad_.release(button);
        }
    }
    pressed_ = sample.pressed;
    if (const auto direction = pad_.moveStick(stick_, sample.stickX, sample.stickY, now_s)) {
        inputs.push_back(*direction);
    }
    // Asked last, once this sample's buttons and stick have been passed on, so that the repeat
    // follows what is held now.
    if (const auto repeat = pad_.repeatDue(now_s)) {
        inputs.push_back(*repeat);
    }
    return inputs;
}

}  // namespace kolumbra
