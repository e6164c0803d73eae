#include "support/scripted_machine.h"

namespace kolumbra::testing {

std::optional<KeyEvent> TestHost::nextKey() {
    if (!burst_.empty()) {
        const KeyEvent key = burst_.front();
        burst_.pop_front();
        return key;
    }
    auto key = inner_.nextKey();
    if (key && beforeKey_) {
        beforeKey_();
    }
    return key;
}

ScriptedMachine::ScriptedMachine(std::string_view script, double startOfDay_s)
    : host(parseScript(script).tokens),
      machine(front, startOfDay_s, 1.0 / 60),
      installation_(machine) {
    host.setSnapshot([this](Frame& frame) { machine.ega().render(frame, true); });
}

}  // namespace kolumbra::testing
