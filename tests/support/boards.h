#pragma once

#include <string_view>

#include "core/board.h"

namespace kolumbra::testing {

// A board from its rows of eight cells, row 1 first: '.' or '0' empty, '1' a player's stone, '5' a
// computer's stone. A '/' may stand between two rows, as in a run's state file; rows left out at
// the top are empty, so "..11...." is a board with a pair in the bottom row. A board written as
// rows one above the other reads as it stands:
//     "..5....."
//     "..51....";
Board boardFrom(std::string_view rows);

}  // namespace kolumbra::testing
