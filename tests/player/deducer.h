#pragma once

// The automated player's reasoning over what a player sees of a board:
// opened numbers, flags and closed cells, nothing else. It finds cells that
// are certainly safe or certainly mines with the single-cell rule (a number
// whose flags or closed neighbours account for it) and the pair rule (two
// numbers whose closed neighbours overlap), and otherwise names the closed
// cell least likely to hide a mine.

#include <cstddef>
#include <random>
#include <vector>

#include "board/coord.h"

namespace player {

struct SeenCell {
    enum Kind { CLOSED, FLAG, OPEN };
    Kind kind = CLOSED;
    int number = 0;  // mines around an OPEN cell
};

// A board as seen, `cols` x `rows`, indexed y * cols + x.
struct View {
    int cols = 0;
    int rows = 0;
    int mines = 0;  // the mines the board holds in all
    std::vector<SeenCell> cells;

    const SeenCell& at(int x, int y) const { return cells[size_t(y * cols + x)]; }
};

struct Move {
    enum Kind { DIG, FLAG, CHORD };
    Kind kind = DIG;
    Coord cell;
    bool guess = false;  // no rule proved it safe
};

// Moves that follow for certain from `view`: chords on numbers whose flags
// are all found, flags on cells that must be mines, digs of cells that must
// be safe. Empty when nothing follows.
std::vector<Move> deduce(const View& view);

// The closed unflagged cell with the lowest estimated chance of a mine (ties:
// the one with the fewest closed neighbours, which opens most often, and of
// those one drawn from `random`). Only for a view with such a cell.
Move safestGuess(const View& view, std::mt19937& random);

}  // namespace player
