/*
 * Wraps a headless host so that tests can add key bursts and run hooks, then builds a machine on
 * top of it.
 */
#include "support/scripted_machine.h"

#include "core/state.h"

namespace kolumbra::testing {

std::optional<KeyEvent> TestHost::nextKey() {
    // Burst keys come before the script's and do not run beforeKey_.
    if (!burst_.empty()) {
        const KeyEvent key = burst_.front();
        burst_.pop_front();
        return key;
    }
    auto key = inner_.nextKey();
    // Polled first, so the hook runs only when the script has a key.
    if (key && beforeKey_) {
        beforeKey_();
    }
    return key;
}

void TestHost::waitUntil(double time_s, Wake wake) {
    if (wake == Wake::atDeadline && beforeBusyWait_) {
        beforeBusyWait_();
    }
    inner_.waitUntil(time_s, wake);
}

void TestHost::sound(const ToneSegment& segment) {
    if (beforeSound_) {
        beforeSound_(segment);
    }
    inner_.sound(segment);
}

ScriptedMachine::ScriptedMachine(std::string_view script, double startOfDay_s)
    : host(parseScript(script).tokens),
      machine(front, startOfDay_s, 1.0 / 60),
      installation_(machine) {
    resetState();
}

}  // namespace kolumbra::testing
