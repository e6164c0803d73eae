#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/state.h"
#include "host/input/input_event.h"
#include "platform/host.h"

namespace kolumbra {

// What the input translator reads of the game at a wait for input.
struct GameView {
    KeyWait wait = KeyWait::none;  // none also while the game is busy
    int selectedButton = firstSelectedButton;
    int pointerRow = firstPointerRow;
    int moveColumn = 1;
};

// The game as it stands now; `waiting` says whether it waits for a key.
GameView viewOfGame(bool waiting);

// Where an input leads: one key, or a title button, a menu item or a column that the keys go
// toward until it is reached, then the key that acts there.
struct Goal {
    enum class Kind : std::uint8_t { key, titleButton, menuItem, column };
    Kind kind = Kind::key;
    KeyEvent key;       // of a key goal
    int target = 0;     // the button (1-3), the menu's text row (4-22) or the column (1-8)
    bool drop = false;  // of a column goal: the stone is dropped there once it is over it
    friend bool operator==(const Goal&, const Goal&) = default;
};

// The goal after an input, given the one being pursued. A click, a right click or a pad button
// replaces it (a click outside every item leaves none); so does motion during the player's
// move, unless it stays over the column the goal is already heading for. While the game is
// busy, and outside the player's move for motion, the input changes nothing.
std::optional<Goal> goalAfter(const GameView& view, const InputEvent& input,
                              const std::optional<Goal>& current);

// The one key the game, as it stands, takes toward the goal, and what is left of the goal after
// it. A goal whose screen has gone is dropped; a busy game gets no key and keeps the goal.
struct Step {
    std::optional<KeyEvent> key;
    std::optional<Goal> rest;
};
Step stepToward(const GameView& view, const Goal& goal);

// A host between the game and the host that receives pointer and pad inputs: at each wait for
// input it types the key that brings the game toward the goal of the latest input, through the
// same nextKey() as the keyboard's, so that a recording of the session holds keys only. Inputs
// that come while the game is busy are dropped, except the latest motion, which is taken at the
// next wait (so the stone still follows a pointer that moved during a slide), and a click or a
// right click while the player's stone slides, which stays the goal (so the stone goes on to the
// clicked column and drops, or the menu opens). A key from the keyboard ends the goal.
class InputTranslator final : public Host {
  public:
    using View = std::function<GameView(bool waiting)>;

    InputTranslator(Host& host, InputQueue& inputs, View view = viewOfGame);

    double now() override { return host_.now(); }
    void waitUntil(double time_s, Wake wake) override;
    std::optional<KeyEvent> nextKey() override;
    void present(const Frame& frame) override { host_.present(frame); }
    void sound(const ToneSegment& segment) override { host_.sound(segment); }
    bool showsPictures() const override { return host_.showsPictures(); }

  private:
    void takeInputs(bool waiting);
    // Types the goal's next key, if the game as it stands takes one; true when it did.
    bool typeTowardGoal();

    Host& host_;
    InputQueue& inputs_;
    View view_;
    std::optional<Goal> goal_;
    std::optional<PointerInput> pendingMotion_;
    std::optional<KeyEvent> typed_;
    bool waitedForInput_ = false;  // the last wait was one for input
    bool sliding_ = false;         // since a slide key of the player's move, until the next wait
};

}  // namespace kolumbra
