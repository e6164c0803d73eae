#pragma once

// How the computer chooses its column, on a bare board: no drawing, the veto flags and the random
// draws passed in. The computer's move procedures run these on the shared state with randomUnit;
// tests and measurements run them on boards of their own.

#include <functional>

#include "core/board.h"
#include "opponent/levels.h"

namespace kolumbra {

// Uniform draws in [0, 1), as randomUnit gives them.
using RandomDraw = std::function<double()>;

// The beginner's choice: a random column that no flag forbids (100 tries, then the column left of
// the leftmost full one), replaced by the cell beside the player's open pair or, failing that, the
// gap of the player's split pair, unless that column is flagged. The column may be full.
int beginnerColumn(const Board& cells, const ColumnFlags& blocked, const RandomDraw& draw);

// The column the stone finally goes into: the preset column (0 for none: the beginner chooses),
// and while that column is full, its flag is set and the beginner chooses again.
int columnToPlay(const Board& cells, ColumnFlags& blocked, int presetColumn,
                 const RandomDraw& draw);

// The skilled level's cell: the computer's vertical, then horizontal three completed; else the
// player's vertical, then horizontal three blocked. 0 when there is none.
int skilledCell(const Board& cells);

// The expert level's cell: the computer's three completed in any direction (vertical, horizontal,
// down to the right, down to the left), else the player's three blocked in the same order. While
// it looks for blocks across the board, it flags the columns in which the computer's stone would
// let the player take the gap of a three right above it. 0 when there is no cell.
int expertCell(const Board& cells, ColumnFlags& blocked);

// Flags the gap's column when the next stone dropped into it would land right below the gap.
void vetoColumnBelowGap(const Board& cells, ColumnFlags& blocked, int gap);

// The cell a level finds of its own: the skilled or the expert level's cell, with the flags the
// expert sets; 0 when it finds none, and always for the beginner, who has no cell of its own.
int levelCell(Level level, const Board& cells, ColumnFlags& blocked);

// The whole choice of a level's move: its own cell if it finds one, else the beginner's choice,
// with the flags it sets.
int chooseColumn(Level level, const Board& cells, ColumnFlags& blocked, const RandomDraw& draw);

}  // namespace kolumbra
