#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/files/output_file.h"
#include "platform/host.h"

namespace kolumbra {

// Saves a frame as a 640 x 350 RGB PNG; the same frame always gives the same bytes. Throws
// std::runtime_error with a one-line message naming the path and the cause. False when `over`
// refuses a file that stands at the name.
bool writePng(const std::string& path, const Frame& frame,
              OverExisting over = OverExisting::replace);

// A picture of any size that may be see-through: 0xAARRGGBB, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Saves a picture as an RGBA PNG, as writePng does a frame.
bool writePng(const std::string& path, const Picture& picture,
              OverExisting over = OverExisting::replace);

}  // namespace kolumbra
