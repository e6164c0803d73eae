/*
 * Turns clicks, pointer motion and pad buttons into the keys the game reads. An input is first
 * matched against the game's current view to give a goal, and the goal then yields one key at a
 * time, worked out afresh from the view at each wait for input. The adapter holds at most one
 * goal, one typed key not yet read and one motion put off while the game was busy. Waiting fills
 * the typed key and reading takes it, so the game has to do both in turn for a goal to advance.
 */
#include "app/input_adapter.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/key_codes.h"
#include "screens/game_screen.h"

namespace kolumbra {

namespace {

struct Area {
    int x1, y1, x2, y2;  // corners inclusive, in the picture's pixels
    bool holds(const PointerInput& point) const {
        return point.x >= x1 && point.x <= x2 && point.y >= y1 && point.y <= y2;
    }
};

// The title screen's buttons 1-3, by their outer frames.
constexpr std::array<Area, 3> titleButtons{{
    {108, 163, 202, 187},
    {248, 163, 402, 187},
    {448, 163, 532, 187},
}};

// The menu's items on text rows 4, 6, ..., 22: each its button with its shadow, widened to the
// pointer's column on the left and the marker's on the right.
constexpr int firstItemRow = 4;
// Also the length of the ring that stepToward walks, so it has to agree with the rows menuRowAt
// returns: 4 + 2 * 9 = 22 is the last.
constexpr int items = 10;
constexpr int itemsLeft = 448;
constexpr int itemsRight = 631;
constexpr int firstItemTop = 40;
constexpr int itemPitch = 28;
constexpr int itemHeight = 19;

// The board with the strip above it; each column a strip of the holes' pitch around its holes.
constexpr Area board{17, 10, 423, 339};
constexpr int columnPitch = cellCentre(2, 1).x - cellCentre(1, 1).x;
constexpr int firstColumnLeft = cellCentre(1, 1).x - columnPitch / 2;

// "(J" and "N)" of the question's "(J/N)", on text row 3.
constexpr Area answerYes{368, 28, 383, 41};
constexpr Area answerNo{392, 28, 407, 41};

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

// The key stays empty here: stepToward works out each key from where the game stands.
Goal placeGoal(Goal::Kind kind, int target, bool drop = false) {
    return {kind, {}, target, drop};
}

std::optional<int> titleButtonAt(const PointerInput& point) {
    for (std::size_t k = 0; k < titleButtons.size(); ++k) {
        if (titleButtons[k].holds(point)) {
            return static_cast<int>(k) + 1;
        }
    }
    return std::nullopt;
}

// Both ends of an item count, hence the - 1: the first covers y 40 to 58 and the second 68 to 86.
// A click at y 60 falls in the gap between them and gives no row.
std::optional<int> menuRowAt(const PointerInput& point) {
    for (int k = 0; k < items; ++k) {
        const int top = firstItemTop + itemPitch * k;
        if (Area{itemsLeft, top, itemsRight, top + itemHeight - 1}.holds(point)) {
            return firstItemRow + 2 * k;
        }
    }
    return std::nullopt;
}

// Adding one pitch before dividing makes the numbers start at 1: a point on firstColumnLeft gives
// 1, and one a pitch further right gives 2. The clamp then takes in the frame's pixels on either
// side.
std::optional<int> columnAt(const PointerInput& point) {
    if (!board.holds(point)) {
        return std::nullopt;
    }
    // The frame's few pixels beyond the outer columns' strips belong to those columns.
    const int column = (point.x - firstColumnLeft + columnPitch) / columnPitch;
    return std::clamp(column, 1, 8);
}

// An empty result is not "no change": goalAfter passes it on, so a click that hits nothing ends
// the goal being pursued.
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
            if (answerYes.holds(point)) {
                return keyGoal(character('J'));
            }
            if (answerNo.holds(point)) {
                return keyGoal(character('N'));
            }
            return std::nullopt;
        case KeyWait::column:
            if (const auto column = columnAt(point)) {
                // Only a click sets drop; motion makes the same kind of goal without it, so the
                // stone moves there but is not let go.
                return placeGoal(Goal::Kind::column, *column, true);
            }
            return std::nullopt;
    }
    return std::nullopt;
}

KeyEvent padKey(const GameView& view, PadButton button) {
    switch (button) {
        case PadButton::a:
            // During the player's move the down key drops the stone, as at the end of a column
            // goal in stepToward; at the other waits this button confirms with enter.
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
    // Motion counts only during the player's move. Keeping a goal for the same column matters
    // after a click: a new goal would have drop false, and a small movement of the hand would
    // cancel the drop. Moving to another column does replace it.
    const auto column = view.wait == KeyWait::column ? columnAt(point) : std::nullopt;
    if (!column || (current && current->kind == Goal::Kind::column && current->target == *column)) {
        return current;
    }
    return placeGoal(Goal::Kind::column, *column);
}

// The key of one step around a ring of `count` places toward `target`, the shorter way.
KeyEvent shorterWay(int from, int target, int count, KeyEvent forward, KeyEvent backward) {
    // The second % count makes a negative difference positive, since C++ keeps the sign of the
    // dividend. From menu place 2 to 11 of 10, ahead is 9 and 18 > 10, so the key is backward;
    // from title button 3 to 1 of 3, ahead is 1, so it is forward. A tie goes forward.
    const int ahead = ((target - from) % count + count) % count;
    return 2 * ahead <= count ? forward : backward;
}

}  // namespace

// The other fields are filled in even when the game is busy; readers must look at wait first.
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
    return pointerGoal(view, std::get<PointerInput>(input), current);
}

// Gives at most one key per call, so the caller has to ask again with a fresh view after the game
// has acted on it. With moveColumn 3 and a drop goal for column 5, three calls give right, right
// and down, and the last leaves no goal.
Step stepToward(const GameView& view, const Goal& goal) {
    if (view.wait == KeyWait::none) {
        return {std::nullopt, goal};
    }
    const auto reached = [](const KeyEvent& key) { return Step{key, std::nullopt}; };
    const auto toward = [&goal](const KeyEvent& key) { return Step{key, goal}; };
    switch (goal.kind) {
        case Goal::Kind::key:
            return reached(goal.key);
        case Goal::Kind::titleButton:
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
            return toward(shorterWay(view.pointerRow / 2, goal.target / 2, items, down, up));
        case Goal::Kind::column:
            if (view.wait != KeyWait::column) {
                break;
            }
            if (view.moveColumn == goal.target) {
                // A goal from motion ends here without a key, as the stone is already over its
                // column.
                return goal.drop ? reached(down) : Step{};
            }
            // Columns are compared directly, not as a ring: the stone goes straight toward the
            // target.
            return toward(view.moveColumn < goal.target ? right : left);
    }
    return {};
}

InputAdapter::InputAdapter(Host& host, InputQueue& inputs, View view)
    : host_(host), inputs_(inputs), view_(std::move(view)) {}

// One view serves the whole batch, as no key reaches the game in between; of several clicks taken
// together, the last decides the goal. While the game is busy, each motion overwrites the one
// before, and goalAfter leaves the goal as it was for the rest.
void InputAdapter::takeInputs(bool waiting) {
    const GameView view = view_(waiting);
    while (const auto input = inputs_.next()) {
        const auto* point = std::get_if<PointerInput>(&*input);
        if (!waiting && point != nullptr && point->kind == PointerInput::Kind::move) {
            pendingMotion_ = *point;
        } else {
            goal_ = goalAfter(view, *input, goal_);
        }
    }
}

// Overwrites typed_, so callers first make sure it is empty. It asks for the view as waiting,
// which holds because it is called only from a wait for input.
bool InputAdapter::typeTowardGoal() {
    if (!goal_) {
        return false;
    }
    Step step = stepToward(view_(true), *goal_);
    goal_ = step.rest;
    typed_ = step.key;
    return typed_.has_value();
}

void InputAdapter::waitUntil(double time_s, Wake wake) {
    const bool waiting = wake == Wake::onInput;
    if (waiting && !typed_) {
        // The put-off motion is applied before a key is chosen, so that the key already heads for
        // the column now under the pointer.
        if (pendingMotion_) {
            goal_ = goalAfter(view_(true), *std::exchange(pendingMotion_, std::nullopt), goal_);
        }
        if (typeTowardGoal()) {
            // With a key ready the wait ends at once; going on to the host would hold the key back
            // until time_s or another input.
            return;
        }
    }
    host_.waitUntil(time_s, wake);
    takeInputs(waiting);
    // An input that ended the host's wait can give its key in the same call. A key still unread is
    // kept, not replaced.
    if (waiting && !typed_) {
        typeTowardGoal();
    }
}

// A typed key goes out before the host is asked, and exchange empties typed_ so it is given once.
// Typed keys leave the goal alone; only a key from the host below clears it.
std::optional<KeyEvent> InputAdapter::nextKey() {
    if (typed_) {
        return std::exchange(typed_, std::nullopt);
    }
    auto key = host_.nextKey();
    if (key) {
        goal_.reset();
    }
    return key;
}

}  // namespace kolumbra
