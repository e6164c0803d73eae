#pragma once

#include <array>
#include <cstdint>

#include "host/files/png_writer.h"

namespace kolumbra {

// The window's icon (task bars scale it to their own size), drawn when the program is built.
inline constexpr int windowIconSize_px = 64;
extern const std::array<std::uint32_t, windowIconSize_px * windowIconSize_px> windowIconArgb;

inline Picture windowIcon() {
    return {windowIconSize_px, windowIconSize_px, {windowIconArgb.begin(), windowIconArgb.end()}};
}

}  // namespace kolumbra
