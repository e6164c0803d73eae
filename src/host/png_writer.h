#pragma once

#include <string>

#include "platform/host.h"

namespace kolumbra {

// Saves a frame as a 640 x 350 RGB PNG; the same frame always gives the same bytes. Throws
// std::runtime_error with a one-line message naming the path and the cause.
void writePng(const std::string& path, const Frame& frame);

}  // namespace kolumbra
