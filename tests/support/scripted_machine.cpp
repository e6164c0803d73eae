#include "support/scripted_machine.h"

namespace kolumbra::testing {

ScriptedMachine::ScriptedMachine(std::string_view script, double startOfDay_s)
    : host(parseScript(script)), machine(host, startOfDay_s, 1.0 / 60), installation_(machine) {
    host.setSnapshot([this](Frame& frame) { machine.ega().render(frame, true); });
}

}  // namespace kolumbra::testing
