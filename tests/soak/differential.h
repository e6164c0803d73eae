#pragma once

// The shortcuts the machine takes (sleeping through an idle wait on the clock, rendering only
// the rows drawn on) against their plain paths (waking at every tick, rendering every frame
// whole), on random scripts of keys, clicks, pad presses and waits of any length: both must give
// the same tones, the same end state and the same frames at the same moments.

#include <cstdint>
#include <optional>
#include <string>

namespace kolumbra::soak {

// A script in the scripted runs' notation, with a time: token: title and menu keys, moves,
// answers, clicks anywhere, pad presses, and waits that often end just after a clock tick and
// as often just before one, from a moment to longer than the longest think time.
std::string randomTimingScript(std::uint64_t seed);

// Runs the script both ways; what differs first, or nothing when both runs agree.
std::optional<std::string> shortcutsDiffer(const std::string& script);

}  // namespace kolumbra::soak
