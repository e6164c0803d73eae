#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/machine.h"

namespace kolumbra {

// The shared state at the end of a run, one name=value a line.
std::string describeState(Machine& machine);

// Every tone the speaker started: start, frequency, sounding duration, tab-separated.
std::string describeTones(const std::deque<ToneSegment>& tones);

}  // namespace kolumbra
