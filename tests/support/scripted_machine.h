#pragma once

#include <string_view>

#include "host/headless/headless_host.h"
#include "platform/machine.h"

namespace kolumbra::testing {

// An emulated machine on a headless host, installed for the fixture's lifetime, fed with a
// script of keys and waits. When the script is used up and the program waits for a key, the
// running procedure ends with ScriptEnded.
class ScriptedMachine {
  public:
    explicit ScriptedMachine(std::string_view script = "", double startOfDay_s = 12 * 3600.0);

    HeadlessHost host;
    Machine machine;

    const Ega& ega() const { return machine.ega(); }

  private:
    MachineInstallation installation_;
};

}  // namespace kolumbra::testing
