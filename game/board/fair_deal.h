#pragma once

#include "board/board_solver.h"
#include "board/coord.h"
#include "board/game_data.h"

// How many boards a fair deal tries before it gives up. The endless
// difficulties need a few dozen at the most (see bench/fair_deal.cpp).
inline constexpr int kMaxFairDeals = 10000;

// Lays the mines of an endless board around its first dig (GameData::layAround)
// again and again until `solver` clears the board from `first`. Answers the
// number of boards tried, or 0 when none of kMaxFairDeals could be cleared;
// the last one then stays, still sparing the first dig.
int layFair(GameData& board, BoardSolver& solver, int cols, int rows, int mines, Coord first);
