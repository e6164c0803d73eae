#pragma once

// Play on a bare board for the measurements: fast random draws and the random player's move.

#include <cstdint>

#include "opponent/column_choice.h"

namespace kolumbra {

// xorshift64*: fast uniform draws in [0, 1), so that the draws cost little beside the choice.
class FastDraws {
  public:
    explicit FastDraws(std::uint64_t seed) : state_(seed != 0 ? seed : 1) {}
    double operator()() {
        state_ ^= state_ >> 12U;
        state_ ^= state_ << 25U;
        state_ ^= state_ >> 27U;
        return static_cast<double>((state_ * 0x2545F4914F6CDD1DULL) >> 11U) * 0x1.0p-53;
    }

  private:
    std::uint64_t state_;
};

// A column with room, each one equally likely; the board must have room somewhere.
inline int randomColumnWithRoom(const Board& cells, FastDraws& draws) {
    int column = 0;
    do {
        column = static_cast<int>(draws() * 8) + 1;
    } while (landingCell(cells, column) == 0);
    return column;
}

}  // namespace kolumbra
