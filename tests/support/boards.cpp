#include "support/boards.h"

#include <stdexcept>
#include <string>

namespace kolumbra::testing {

Board boardFrom(std::string_view rows) {
    Board cells{};
    int cell = 1;
    for (const char c : rows) {
        if (c == '/') {
            continue;
        }
        if (cell > 64 || (c != '.' && c != '0' && c != '1' && c != '5')) {
            throw std::invalid_argument("not a board: " + std::string(rows));
        }
        cells[static_cast<std::size_t>(cell++)] = static_cast<std::int16_t>(c == '.' ? 0 : c - '0');
    }
    if (cell != 65) {
        throw std::invalid_argument("a board has 64 cells: " + std::string(rows));
    }
    return cells;
}

}  // namespace kolumbra::testing
