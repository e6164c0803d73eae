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

// The window was closed: the program ends at once.
struct WindowClosed : ControlSignal {};

// A scripted run has used up its script (or its time) while the program waits for input.
struct ScriptEnded : ControlSignal {};

// The player chose to leave the program.
struct ProgramEnd : ControlSignal {};

}  // namespace kolumbra
