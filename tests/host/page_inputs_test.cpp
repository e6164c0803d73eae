/*
 * Plays tables of pointer events and pad samples through PointerGestures and PadReader and
 * compares what comes out with what the game should get. Both readers carry state from one call to
 * the next, so each case makes a fresh reader and feeds it in order. Time enters only as the
 * numbers written in the tables, so long presses and repeats are checked to the millisecond
 * without waiting.
 */
#include "host/input/page_inputs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kolumbra {
namespace {

using Kind = PointerInput::Kind;
using Phase = PointerPhase;

// Sets no time, as no mouse case depends on one. The cases use button 0 for left, 1 for middle and
// 2 for right.
PagePointer mouse(Phase phase, int x, int y, int button = 0) {
    return {.phase = phase, .touch = false, .button = button, .x = x, .y = y};
}

// The time is always given, because only the milliseconds since the finger went down tell a tap
// from a long press.
PagePointer finger(Phase phase, int x, int y, double time_ms) {
    return {.phase = phase, .touch = true, .x = x, .y = y, .time_ms = time_ms};
}

// An event that leads to nothing adds nothing to the list, so a case expects only the inputs that
// come out, in their order.
TEST(PointerGestures, TurnsMouseAndFingerEventsIntoClicksMovesAndEsc) {
    struct Case {
        std::string what;
        std::vector<PagePointer> events;
        std::vector<PointerInput> expected;
    };
    // The numbers sit close to the limits. A finger 10 right and 8 up of its start still taps,
    // while one 13 to the right drags. Held from 0 to 500 ms is a long press, but from 100 to 599
    // is only 499 ms, so lifting that finger still clicks. Once a touch has become a drag, a long
    // press or a cancelled touch, lifting it gives no click.
    const Case cases[] = {
        {"a left press is a click where it is",
         {mouse(Phase::down, 100, 200), mouse(Phase::up, 100, 200)},
         {{Kind::click, 100, 200}}},
        {"a right press is Esc", {mouse(Phase::down, 5, 6, 2)}, {{Kind::rightClick, 5, 6}}},
        {"the middle button does nothing", {mouse(Phase::down, 5, 6, 1)}, {}},
        {"the mouse moves at each new pixel, not twice at one",
         {mouse(Phase::move, 10, 10), mouse(Phase::move, 10, 10), mouse(Phase::move, 11, 10)},
         {{Kind::move, 10, 10}, {Kind::move, 11, 10}}},
        {"a tap is a click",
         {finger(Phase::down, 300, 100, 0), finger(Phase::up, 300, 100, 80)},
         {{Kind::click, 300, 100}}},
        {"a finger that trembles within the jitter still taps where it lifts",
         {finger(Phase::down, 300, 100, 0), finger(Phase::move, 310, 92, 40),
          finger(Phase::up, 309, 93, 80)},
         {{Kind::click, 309, 93}}},
        {"a drag moves at each step and drops nothing when it lifts",
         {finger(Phase::down, 100, 100, 0), finger(Phase::move, 113, 100, 30),
          finger(Phase::move, 160, 104, 60), finger(Phase::up, 160, 104, 90)},
         {{Kind::move, 113, 100}, {Kind::move, 160, 104}}},
        {"a finger held still is Esc, and lifting it then does nothing more",
         {finger(Phase::down, 50, 60, 0), finger(Phase::held, 50, 60, 500),
          finger(Phase::up, 50, 60, 900)},
         {{Kind::rightClick, 50, 60}}},
        {"a finger reported held too early is not yet a long press",
         {finger(Phase::down, 50, 60, 100), finger(Phase::held, 50, 60, 599),
          finger(Phase::up, 50, 60, 620)},
         {{Kind::click, 50, 60}}},
        {"a drag held at its end is no long press",
         {finger(Phase::down, 50, 60, 0), finger(Phase::move, 90, 60, 100),
          finger(Phase::held, 90, 60, 700)},
         {{Kind::move, 90, 60}}},
        {"a touch the browser takes back is nothing",
         {finger(Phase::down, 50, 60, 0), finger(Phase::cancel, 50, 60, 10),
          finger(Phase::up, 50, 60, 20), finger(Phase::held, 50, 60, 600)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Some cases end with the finger still down, which must not reach the next case.
        PointerGestures gestures;
        std::vector<PointerInput> got;
        for (const PagePointer& event : c.events) {
            if (const auto input = gestures.take(event)) {
                got.push_back(*input);
            }
        }
        EXPECT_EQ(got, c.expected);
    }
}

// The answer is the delay after which the page should report the finger as held, and 0 means no
// report is wanted. Only a finger going down asks for one; a moving finger and a mouse button do
// not.
TEST(PointerGestures, AsksToHearOfAFingerStillDownAfterALongPress) {
    const PointerGestures gestures;
    EXPECT_EQ(gestures.heldAfter_ms(finger(Phase::down, 0, 0, 0)), PointerGestures::longPress_ms);
    EXPECT_EQ(gestures.heldAfter_ms(finger(Phase::move, 0, 0, 0)), 0);
    EXPECT_EQ(gestures.heldAfter_ms(mouse(Phase::down, 0, 0)), 0);
}

TEST(PadReader, GivesEachPressOnceAndRepeatsAHeldDirectionAsAHeldKey) {
    // Each bit is the button's index in the browsers' standard gamepad layout, such as 9 for start
    // and 12 to 15 for the d-pad.
    constexpr std::uint32_t a = 1U << 0U, b = 1U << 1U, x = 1U << 2U, y = 1U << 3U,
                            start = 1U << 9U, up = 1U << 12U, down = 1U << 13U, left = 1U << 14U,
                            right = 1U << 15U, leftShoulder = 1U << 4U;
    // What one sample alone must give. The order counts too: buttons pressed together come out in
    // the order listed.
    struct Step {
        PadSample sample;
        std::vector<PadButton> expected;
    };
    struct Case {
        std::string what;
        std::vector<Step> steps;
    };
    using B = PadButton;
    // In the repeat case right goes down at 0 and comes again at 400 and 500; pressing a at 510
    // gives only a. Released at 600 and pressed anew at 610, right starts a new delay, so 1000,
    // only 390 ms later, gives nothing. On the stick a positive y is down, and a change of
    // direction counts as a new press without passing the middle. In the last case the stick is
    // let go at 448, just when the repeat of the press at 48 would be due, and none comes.
    const Case cases[] = {
        {"each button of the layout, once while held",
         {{{.pressed = a | b | x | y | start, .time_ms = 0}, {B::a, B::b, B::x, B::y, B::start}},
          {{.pressed = a | b | x | y | start, .time_ms = 2000}, {}},
          {{.pressed = 0, .time_ms = 2016}, {}},
          {{.pressed = a, .time_ms = 2032}, {B::a}}}},
        {"buttons the game does not answer to give nothing",
         {{{.pressed = leftShoulder, .time_ms = 0}, {}}}},
        {"the d-pad's four directions",
         {{{.pressed = up | down | left | right, .time_ms = 0},
           {B::up, B::down, B::left, B::right}}}},
        {"a held direction repeats after the delay, then at the period, as in the window",
         {{{.pressed = right, .time_ms = 0}, {B::right}},
          {{.pressed = right, .time_ms = 399}, {}},
          {{.pressed = right, .time_ms = 400}, {B::right}},
          {{.pressed = right, .time_ms = 499}, {}},
          {{.pressed = right, .time_ms = 500}, {B::right}},
          {{.pressed = right | a, .time_ms = 510}, {B::a}},
          {{.pressed = 0, .time_ms = 600}, {}},
          {{.pressed = right, .time_ms = 610}, {B::right}},
          {{.pressed = right, .time_ms = 1000}, {}}}},
        {"the stick's stronger axis past the dead zone is a direction, within it nothing",
         {{{.stickX = 0.4, .stickY = -0.45, .time_ms = 0}, {}},
          {{.stickX = 0.9, .stickY = 0.1, .time_ms = 16}, {B::right}},
          {{.stickX = 0.1, .stickY = 0.95, .time_ms = 32}, {B::down}},
          {{.stickX = -0.8, .stickY = -0.7, .time_ms = 48}, {B::left}}}},
        {"a stick let back a little holds its direction; one let back to the middle lets it go",
         {{{.stickX = 0.9, .time_ms = 0}, {B::right}},
          {{.stickX = 0.35, .time_ms = 16}, {}},
          {{.stickX = 0.2, .time_ms = 32}, {}},
          {{.stickX = 0.9, .time_ms = 48}, {B::right}},
          {{.stickX = 0, .time_ms = 448}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PadReader pad;
        for (const Step& step : c.steps) {
            // Names the failing step by its time, which differs between the steps of a case.
            SCOPED_TRACE(step.sample.time_ms);
            EXPECT_EQ(pad.take(step.sample), step.expected);
        }
    }
}

}  // namespace
}  // namespace kolumbra
