/*
 * Turns pointer and pad inputs into the keys the game already understands, one key per wait. An
 * input first becomes a goal through goalAfter; stepToward then compares that goal with the game's
 * present selection and gives one key and what remains of the goal. InputTranslator runs this
 * cycle from waitUntil, which leaves the key in typed_, and nextKey, which hands it out before
 * asking the host below. Since the goal is measured against the game afresh at each wait, no list
 * of keys is planned ahead. The state read by viewOfGame belongs to the game and is not changed
 * here.
 */
#include "app/input_translator.h"

#include <string_view>
#include <utility>

#include "platform/key_codes.h"
#include "screens/game_screen.h"
#include "screens/pixel_box.h"
#include "screens/title_screen.h"

namespace kolumbra {

namespace {

// A column's holes and the board's frame and the strip above them, up to the top of the stone in
// hand that hovers over it.
constexpr PixelBox columnArea(int column) {
    const PixelBox holes = columnHoles(column);
    return {holes.left, stoneInHandY - holeRadiusY, holes.right, holes.bottom};
}

// The question's "(J/N)": "(J" and the left half of the "/" answer yes, the rest no, so that no
// click between the two letters is lost.
constexpr std::string_view answers = "(J/N)";
// The position found here is valid only because the assertion below requires the question to end
// with these characters; a failed find would give a meaningless column.
constexpr PixelBox answerCells =
    textCells(whoBeginsQuestionRow,
              whoBeginsQuestionColumn + static_cast<int>(whoBeginsQuestion.find(answers)),
              static_cast<int>(answers.size()));
// Box edges are inclusive, so the two halves meet without gap or overlap: edges 100 and 139 would
// give a split at 120, with yes on 100 to 119 and no on 120 to 139.
constexpr int answerSplit = (answerCells.left + answerCells.right + 1) / 2;
constexpr PixelBox answerYes{answerCells.left, answerCells.top, answerSplit - 1,
                             answerCells.bottom};
constexpr PixelBox answerNo{answerSplit, answerCells.top, answerCells.right, answerCells.bottom};
static_assert(whoBeginsQuestion.ends_with(answers), "the question ends with its answers");

bool holds(const PixelBox& box, const PointerInput& point) {
    return box.holds(point.x, point.y);
}

constexpr KeyEvent character(int code) {
    return {Key::character, static_cast<std::uint8_t>(code)};
}
constexpr KeyEvent enter = character(keyCodes::enter);
constexpr KeyEvent escape = character(keyCodes::escape);
constexpr KeyEvent up{Key::up, 0};
constexpr KeyEvent down{Key::down, 0};
constexpr KeyEvent left{Key::left, 0};
constexpr KeyEvent right{Key::right, 0};

Goal keyGoal(const KeyEvent& key) {
    return {Goal::Kind::key, key, 0, false};
}

Goal placeGoal(Goal::Kind kind, int target, bool drop = false) {
    return {kind, {}, target, drop};
}

std::optional<int> titleButtonAt(const PointerInput& point) {
    for (std::size_t k = 0; k < titleButtonFrames.size(); ++k) {
        if (holds(titleButtonFrames[k].outer, point)) {
            // Buttons count from 1, as selectedButton does, while the array counts from 0.
            return static_cast<int>(k) + 1;
        }
    }
    return std::nullopt;
}

std::optional<int> menuRowAt(const PointerInput& point) {
    for (int item = 0; item < menuItems; ++item) {
        if (holds(menuItemBox(item), point)) {
            // The text row is returned, not the item's index, because stepToward compares it with
            // pointerRow.
            return menuItemRow(item);
        }
    }
    return std::nullopt;
}

std::optional<int> columnAt(const PointerInput& point) {
    for (int column = 1; column <= 8; ++column) {
        if (holds(columnArea(column), point)) {
            return column;
        }
    }
    return std::nullopt;
}

// An empty result is an answer too: it replaces the goal pursued so far, so a click beside
// everything cancels it.
std::optional<Goal> clickGoal(const GameView& view, const PointerInput& point) {
    switch (view.wait) {
        case KeyWait::none:
            return std::nullopt;
        case KeyWait::anyKey:
            return keyGoal(enter);
        case KeyWait::titleButton:
            if (const auto button = titleButtonAt(point)) {
                return placeGoal(Goal::Kind::titleButton, *button);
            }
            return std::nullopt;
        case KeyWait::menuItem:
            if (const auto row = menuRowAt(point)) {
                return placeGoal(Goal::Kind::menuItem, *row);
            }
            return std::nullopt;
        case KeyWait::firstMove:
            if (holds(answerYes, point)) {
                return keyGoal(character('J'));
            }
            if (holds(answerNo, point)) {
                return keyGoal(character('N'));
            }
            return std::nullopt;
        case KeyWait::column:
            if (const auto column = columnAt(point)) {
                return placeGoal(Goal::Kind::column, *column, true);
            }
            return std::nullopt;
    }
    return std::nullopt;
}

KeyEvent padKey(const GameView& view, PadButton button) {
    switch (button) {
        case PadButton::a:
            // Down is the key that drops the stone, the same one stepToward types for a clicked
            // column.
            return view.wait == KeyWait::column ? down : enter;
        case PadButton::b:
        case PadButton::start:
            return escape;
        case PadButton::x:
            return character('J');
        case PadButton::y:
            return character('N');
        case PadButton::up:
            return up;
        case PadButton::down:
            return down;
        case PadButton::left:
            return left;
        case PadButton::right:
            return right;
    }
    return enter;
}

std::optional<Goal> pointerGoal(const GameView& view, const PointerInput& point,
                                const std::optional<Goal>& current) {
    switch (point.kind) {
        case PointerInput::Kind::click:
            return clickGoal(view, point);
        case PointerInput::Kind::rightClick:
            return keyGoal(escape);
        case PointerInput::Kind::move:
            break;
    }
    // Outside the player's move the column stays empty, so the motion falls through to keeping the
    // current goal.
    const auto column = view.wait == KeyWait::column ? columnAt(point) : std::nullopt;
    // Keeping the goal for the same column preserves its drop flag: a small movement after a click
    // must not turn the click into mere hovering. Moving to another column does replace it, and
    // the drop is then off.
    if (!column || (current && current->kind == Goal::Kind::column && current->target == *column)) {
        return current;
    }
    return placeGoal(Goal::Kind::column, *column);
}

// The key of one step around a ring of `count` places toward `target`, the shorter way.
KeyEvent shorterWay(int from, int target, int count, KeyEvent forward, KeyEvent backward) {
    // The remainder of a negative number is negative in C++, hence the added count. From 3 to 1 of
    // 3 places, -2 becomes 1, one step forward across the end; from 1 to 3 it is 2, so backward is
    // shorter. A tie goes forward.
    const int ahead = ((target - from) % count + count) % count;
    return 2 * ahead <= count ? forward : backward;
}

}  // namespace

GameView viewOfGame(bool waiting) {
    return {waiting ? keyWait : KeyWait::none, selectedButton, pointerRow, moveColumn};
}

std::optional<Goal> goalAfter(const GameView& view, const InputEvent& input,
                              const std::optional<Goal>& current) {
    if (view.wait == KeyWait::none) {
        return current;
    }
    if (const auto* button = std::get_if<PadButton>(&input)) {
        return keyGoal(padKey(view, *button));
    }
    // An input that is no pad button must be a PointerInput; std::get throws for anything else.
    return pointerGoal(view, std::get<PointerInput>(input), current);
}

Step stepToward(const GameView& view, const Goal& goal) {
    if (view.wait == KeyWait::none) {
        return {std::nullopt, goal};
    }
    // The two helpers differ in what is left: reached ends the goal with its key, toward keeps it
    // for the next wait.
    const auto reached = [](const KeyEvent& key) { return Step{key, std::nullopt}; };
    const auto toward = [&goal](const KeyEvent& key) { return Step{key, goal}; };
    switch (goal.kind) {
        case Goal::Kind::key:
            return reached(goal.key);
        case Goal::Kind::titleButton:
            // A goal made for another screen leaves the switch and ends as an empty step, with
            // neither key nor goal.
            if (view.wait != KeyWait::titleButton) {
                break;
            }
            if (view.selectedButton == goal.target) {
                return reached(enter);
            }
            return toward(shorterWay(view.selectedButton, goal.target, 3, right, left));
        case Goal::Kind::menuItem:
            if (view.wait != KeyWait::menuItem) {
                break;
            }
            if (view.pointerRow == goal.target) {
                return reached(enter);
            }
            // Menu rows lie two apart, so halving makes them consecutive places; the offset of the
            // first row cancels in the difference. With ten items, row 22 to row 4 is place 11 to
            // 2, one step down across the end.
            return toward(shorterWay(view.pointerRow / 2, goal.target / 2, menuItems, down, up));
        case Goal::Kind::column:
            if (view.wait != KeyWait::column) {
                break;
            }
            if (view.moveColumn == goal.target) {
                // A hover goal ends here without a key; later motion can set a new one.
                return goal.drop ? reached(down) : Step{};
            }
            // Columns are not treated as a ring. A click on column 4 with the stone at 2 gives
            // right, right, then down, over three waits.
            return toward(view.moveColumn < goal.target ? right : left);
    }
    return {};
}

InputTranslator::InputTranslator(Host& host, InputQueue& inputs, View view)
    : host_(host), inputs_(inputs), view_(std::move(view)) {}

void InputTranslator::takeInputs(bool waiting) {
    // A slide is viewed as if the game waited, since goalAfter ignores every input while the wait
    // is none.
    const GameView view = view_(waiting || sliding_);
    while (const auto input = inputs_.next()) {
        const auto* point = std::get_if<PointerInput>(&*input);
        const bool motion = point != nullptr && point->kind == PointerInput::Kind::move;
        // Motion during a slide is also held back, each one overwriting the last; pad buttons at
        // such a moment match neither branch and are lost.
        if (!waiting && motion) {
            pendingMotion_ = *point;
        } else if (waiting || (sliding_ && point != nullptr)) {
            // Whatever is taken now came after the motion kept from a busy moment.
            pendingMotion_.reset();
            goal_ = goalAfter(view, *input, goal_);
        }
    }
}

bool InputTranslator::typeTowardGoal() {
    if (!goal_) {
        return false;
    }
    // The callers come here only at a wait for input, so the view is asked for as waiting.
    Step step = stepToward(view_(true), *goal_);
    goal_ = step.rest;
    typed_ = step.key;
    return typed_.has_value();
}

void InputTranslator::waitUntil(double time_s, Wake wake) {
    const bool waiting = wake == Wake::onInput;
    waitedForInput_ = waiting;
    if (waiting) {
        // This must precede takeInputs, which reads the flag.
        sliding_ = false;
    }
    if (waiting && !typed_) {
        if (pendingMotion_) {
            // The exchange empties the kept motion as it is used, so it counts once, and it is
            // applied to a goal that a click during the slide may have set.
            goal_ = goalAfter(view_(true), *std::exchange(pendingMotion_, std::nullopt), goal_);
        }
        if (typeTowardGoal()) {
            // With a key ready the host is not waited on, so a goal of several steps advances
            // without further input.
            return;
        }
    }
    host_.waitUntil(time_s, wake);
    takeInputs(waiting);
    // Inputs that arrived during the host's wait can yield a key at once, ready for the following
    // nextKey.
    if (waiting && !typed_) {
        typeTowardGoal();
    }
}

std::optional<KeyEvent> InputTranslator::nextKey() {
    const bool typed = typed_.has_value();
    const std::optional<KeyEvent> key =
        typed ? std::exchange(typed_, std::nullopt) : host_.nextKey();
    // Only a key from the host below ends the goal; a typed one is a step of it and must leave the
    // rest standing.
    if (key && !typed) {
        goal_.reset();
    }
    if (key) {
        // The player's stone slides on a left or right key taken at the wait for the move.
        sliding_ = waitedForInput_ && (key->key == Key::left || key->key == Key::right) &&
                   view_(true).wait == KeyWait::column;
    }
    return key;
}

}  // namespace kolumbra
