/*
 * Deals and solves in turn, so board and solver both end on the last try.
 */
#include "board/fair_deal.h"

int layFair(GameData& board, BoardSolver& solver, int cols, int rows, int mines, Coord first) {
    for (int tried = 1; tried <= kMaxFairDeals; ++tried) {
        board.layAround(cols, rows, mines, first);
        if (solver.solve(board, first)) {
            return tried;
        }
    }
    return 0;
}
