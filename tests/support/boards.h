#pragma once

#include <string_view>

#include "core/state.h"

namespace kolumbra::testing {

// A board from eight rows of eight cells, row 1 first, separated by '/': '.' or '0' empty,
// '1' a player's stone, '5' a computer's stone.
Board boardFrom(std::string_view rows);

}  // namespace kolumbra::testing
