#pragma once

// Sessions of random input for the whole program on the headless host: a script of keys and
// waits, and bursts of keys that arrive all at once while the program is busy.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/host.h"

namespace kolumbra::soak {

// Keys that arrive together at the first poll of the keyboard once `delay_s` has passed since
// the script typed its key number `afterKey` (counted from 1).
struct Burst {
    int afterKey = 0;
    double delay_s = 0;
    std::vector<KeyEvent> keys;
};

struct Session {
    std::uint64_t seed = 0;
    int startOfDay_s = 12 * 3600;  // whole seconds, as --time takes them
    std::string script;            // in the scripted runs' notation
    int scriptKeys = 0;
    std::vector<Burst> bursts;  // none in a session that a script file holds whole
    double maxSeconds = 0;      // virtual time after which the session has run away
};

// A session of about `keys` keys from a seed: moves, answers, menu choices, title screen keys,
// keys the game ignores, pauses up to longer than the longest think time, and (unless
// `scriptOnly`) bursts that include keys no script can name. A quarter of the sessions start
// within the last minute before midnight.
Session randomSession(std::uint64_t seed, int keys, bool scriptOnly);

// A session read from arbitrary bytes, one step a byte, for the fuzzer.
Session sessionFromBytes(std::span<const std::uint8_t> bytes);

}  // namespace kolumbra::soak
