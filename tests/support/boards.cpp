/*
 * Parses a board written as text, throwing std::invalid_argument with the text quoted when a
 * character or the row structure is wrong.
 */
#include "support/boards.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace kolumbra::testing {

Board boardFrom(std::string_view rows) {
    const auto fail = [&](const char* why) {
        throw std::invalid_argument(std::string(why) + ": " + std::string(rows));
    };
    std::string cells;
    for (const char c : rows) {
        if (c == '/') {
            if (cells.empty() || cells.size() % 8 != 0) {
                fail("a '/' stands only between rows of eight cells");
            }
        } else if (c == '.' || c == '0' || c == '1' || c == '5') {
            cells += c;
        } else {
            fail("not a cell");
        }
    }
    if (cells.size() % 8 != 0 || cells.size() > 64) {
        fail("a board has up to eight rows of eight cells");
    }
    // Padding goes in front, so the last row given is the bottom one: "..11...." follows 56 dots,
    // and its stones land at board indices 59 and 60, as index 0 stays unused.
    cells.insert(0, 64 - cells.size(), '.');
    Board parsed{};
    std::ranges::transform(cells, parsed.begin() + 1, [](char c) {
        return static_cast<std::int16_t>(c == '.' ? 0 : c - '0');
    });
    return parsed;
}

}  // namespace kolumbra::testing
