#pragma once

// The texts by which this port names itself: the notice on the program-information page and the
// contact address shown there and on the error screen. Both are code page 437 bytes.

#include <string_view>

#include "platform/cp437.h"

namespace kolumbra {

inline constexpr std::string_view portNotice = "Freie Umsetzung für Linux-Rechner"_cp437;
inline constexpr std::string_view portContactAddress = "kolumbra@example.org"_cp437;

}  // namespace kolumbra
