#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "host/input/input_event.h"
#include "host/script/script.h"
#include "platform/host.h"

namespace kolumbra {

// Types a script's keys into the program at the moments its tokens give, on a clock its host
// moves for it (a scripted run's virtual clock, or the window's).
//   - A key is typed when the program waits for input; `wait:S` first lets S seconds pass from
//     the moment the program waits for input.
//   - `after:S` and a key: the key is typed S seconds after the last key, busy program or not;
//     a program waiting for input gets it then, a busy one at its first look at the keyboard
//     after that moment, as a key typed ahead.
//   - `after:S` at the end: the script ends S seconds after the last key, busy program or not.
//   - A click, motion or pad button is given, like a key, when the program waits for input: it
//     goes into inputs() for the input translator, which types keys toward it and lets the script
//     go on once it has none to type.
//   - Otherwise the script ends when it is used up and the program waits for input.
// A key's time, from which the next after: counts, is when it was typed (the run's start before
// the first key).
class ScriptFeed {
  public:
    // Moves the host's clock on to the given time, the program waiting meanwhile.
    using Advance = std::function<void(double time_s)>;

    explicit ScriptFeed(std::vector<ScriptToken> tokens) : tokens_(std::move(tokens)) {}

    // What a `shot:` token does, given its file name; without it, nothing.
    void setShooter(std::function<void(const std::string& name)> shoot) {
        shoot_ = std::move(shoot);
    }

    // The program waits from now_s until time_s, for input or not. Moves the clock through
    // `advance`, stopping early where the script types a key into a wait for input. Returns
    // false when the script is over; the clock then stands where it ended.
    bool wait(double now_s, double time_s, Wake wake, const Advance& advance);
    // The key typed for the program, or one typed ahead whose time has come.
    std::optional<KeyEvent> nextKey(double now_s);
    // The script's clicks, motion and pad buttons, each given at a wait for input.
    InputQueue& inputs() { return inputs_; }

  private:
    bool closing() const;     // the next token is an after: that ends the script
    bool typedAhead() const;  // the next token is an after: with its key
    // When the next token takes effect, at the earliest: not before a wait in progress is over,
    // and for an after: not before its time.
    double effectTime() const;
    void takeStep(double now_s);

    std::vector<ScriptToken> tokens_;
    std::size_t next_ = 0;
    double quietUntil_s_ = 0;  // a wait token in progress ends here
    double lastKey_s_ = 0;
    std::optional<KeyEvent> typed_;
    InputQueue inputs_;
    std::function<void(const std::string& name)> shoot_;
};

}  // namespace kolumbra
