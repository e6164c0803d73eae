#pragma once

#include <stdexcept>
#include <string>

namespace kolumbra {

// The one failure type: a service given an argument out of range, or a calculation gone wrong.
// The program-wide failure handler catches it and restarts the game.
class Failure : public std::runtime_error {
  public:
    explicit Failure(const std::string& what) : std::runtime_error(what) {}
};

// Control-flow signals leave the running procedures without being failures. They deliberately do
// not derive from std::exception, so that no failure handler can catch one by accident.
struct ControlSignal {
    virtual ~ControlSignal() = default;
};

// The signals that end the whole program; the only ones the program's entry catches, so that any
// other signal escaping its catcher is a loud fault, never a quiet end.
struct ProgramEnding : ControlSignal {};

// The window was closed: the program ends at once.
struct WindowClosed : ProgramEnding {};

// A scripted run has used up its script (or its time) while the program waits for input.
struct ScriptEnded : ProgramEnding {};

// The player chose to leave the program.
struct ProgramEnd : ProgramEnding {};

}  // namespace kolumbra
