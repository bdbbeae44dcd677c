// The no-guessing solver on positions made by hand, its verdicts against the
// truth on random boards, and the deals laid around the first dig.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/board_solver.h"
#include "board/fair_deal.h"

namespace {

// A board laid out by `rows`, written top row first: '*' a mine.
GameData boardOf(const std::vector<std::string>& rows) {
    GameData board;
    const int height = int(rows.size());
    board.initData(int(rows.front().size()), height, 0, Deal::endless());
    for (int r = 0; r < height; ++r) {
        for (size_t x = 0; x < rows[size_t(r)].size(); ++x) {
            if (rows[size_t(r)][x] == '*') {
                board.setMine(int(x), height - 1 - r);
                ++board._mineCount;
            }
        }
    }
    return board;
}

bool cellsNear(Coord a, int x, int y) {
    return std::abs(a.x - x) <= 1 && std::abs(a.y - y) <= 1;
}

TEST(BoardSolverTest, HandMadePositions) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Coord first;
        bool solvable;
    };
    const Case cases[] = {
        {"the flood alone", {"..*", "...", "..."}, {0, 0}, true},
        {"a full number marks, then every mine is marked", {"0", "1", "*", "1", "0"}, {0, 4}, true},
        // The 1 1 2 1 1 row under two mines settles only by comparing
        // neighbouring numbers: the 1 at the edge and the 1 beside it share
        // two cells, so the third cell of the inner one is safe.
        {"the 1-2-1 pattern needs a pair of numbers", {".....", ".*.*.", ".....", "....."}, {0, 0}, true},
        {"two cells and one mine: a guess", {"..", ".*"}, {0, 1}, false},
        {"a closed corner behind a mine wall is a guess", {"..*.", "***.", "....", "...."}, {0, 0}, false},
        {"the first dig on a mine", {"*."}, {0, 0}, false},
    };
    BoardSolver solver;
    for (const Case& c : cases) {
        const GameData board = boardOf(c.rows);
        EXPECT_EQ(solver.solve(board, c.first), c.solvable) << c.what;
    }
}

TEST(BoardSolverTest, MarksWhatItDeducesAndStopsAtAFiftyFifty) {
    BoardSolver solver;
    const GameData pattern = boardOf({".....", ".*.*.", ".....", "....."});
    ASSERT_TRUE(solver.solve(pattern, {0, 0}));
    EXPECT_TRUE(solver.isMarked(1, 2));
    EXPECT_TRUE(solver.isMarked(3, 2));
    EXPECT_TRUE(solver.isOpen(2, 2));

    // Both 1s beside the right column touch the same two cells.
    const GameData fifty = boardOf({"...*", "...."});
    EXPECT_FALSE(solver.solve(fifty, {0, 0}));
    EXPECT_TRUE(solver.isOpen(2, 1));
    EXPECT_TRUE(solver.isOpen(2, 0));
    for (const Coord c : {Coord{3, 0}, Coord{3, 1}}) {
        EXPECT_FALSE(solver.isOpen(c.x, c.y));
        EXPECT_FALSE(solver.isMarked(c.x, c.y));
    }
}

// On thousands of random boards the solver never opens a mine nor marks a
// safe cell, and a board it calls solved has every safe cell open.
TEST(BoardSolverTest, VerdictsHoldOnRandomBoards) {
    struct Size {
        int cols, rows, mines;
    };
    const Size sizes[] = {{9, 9, 10}, {16, 16, 40}, {22, 22, 100}, {30, 30, 200}, {8, 3, 6}};
    srand48(7);
    GameData board;
    BoardSolver solver;
    int solved = 0;
    for (const Size& s : sizes) {
        for (int round = 0; round < 600; ++round) {
            const Coord first{int(lrand48() % s.cols), int(lrand48() % s.rows)};
            board.layAround(s.cols, s.rows, s.mines, first);
            const bool cleared = solver.solve(board, first);
            solved += cleared ? 1 : 0;
            for (int y = 0; y < s.rows; ++y) {
                for (int x = 0; x < s.cols; ++x) {
                    ASSERT_FALSE(solver.isOpen(x, y) && board.isMine(x, y)) << x << "," << y;
                    ASSERT_FALSE(solver.isMarked(x, y) && !board.isMine(x, y)) << x << "," << y;
                    ASSERT_TRUE(!cleared || board.isMine(x, y) || solver.isOpen(x, y)) << x << "," << y;
                }
            }
        }
    }
    // Both verdicts occur, or the checks above would prove little.
    EXPECT_GT(solved, 300);
    EXPECT_LT(solved, 3000);
}

TEST(LayAroundTest, SparesTheFirstDigAndItsNeighbours) {
    struct Case {
        int cols, rows, mines;
        Coord first;
        int spared;  // the reach spared: 1 the ring, 0 the cell alone, -1 nothing
    };
    const Case cases[] = {
        {9, 9, 10, {4, 4}, 1}, {9, 9, 10, {0, 0}, 1}, {22, 22, 100, {21, 10}, 1},
        {3, 3, 1, {1, 1}, 0},  {3, 3, 8, {1, 1}, 0},  {3, 3, 9, {1, 1}, -1},
        {4, 4, 12, {0, 0}, 1}, {4, 4, 13, {0, 0}, 0}, {9, 9, 10, {-5, 40}, 1},
    };
    srand48(11);
    for (const Case& c : cases) {
        for (int round = 0; round < 50; ++round) {
            GameData board;
            board.layAround(c.cols, c.rows, c.mines, c.first);
            int mines = 0;
            bool anyNear = false;
            for (int y = 0; y < c.rows; ++y) {
                for (int x = 0; x < c.cols; ++x) {
                    mines += board.isMine(x, y) ? 1 : 0;
                    const bool near = c.spared == 1 ? cellsNear(c.first, x, y)
                                                    : (c.spared == 0 && c.first.x == x && c.first.y == y);
                    anyNear = anyNear || (near && board.isMine(x, y));
                }
            }
            ASSERT_EQ(mines, c.mines) << c.cols << "x" << c.rows;
            ASSERT_EQ(board._mineCount, c.mines);
            ASSERT_FALSE(anyNear) << c.cols << "x" << c.rows << " " << c.mines;
        }
    }
}

TEST(LayFairTest, EveryDifficultyGetsABoardTheSolverClears) {
    struct Case {
        int cols, rows, mines;
    };
    const Case cases[] = {{9, 9, 10}, {16, 16, 40}, {22, 22, 100}};
    srand48(3);
    GameData board;
    BoardSolver solver;
    BoardSolver check;
    for (const Case& c : cases) {
        for (int round = 0; round < 200; ++round) {
            const Coord first{int(lrand48() % c.cols), int(lrand48() % c.rows)};
            ASSERT_GT(layFair(board, solver, c.cols, c.rows, c.mines, first), 0);
            ASSERT_EQ(board._mineCount, c.mines);
            ASSERT_EQ(board.valueAt(first.x, first.y), 0);
            ASSERT_TRUE(check.solve(board, first));
        }
    }
}

TEST(LayFairTest, GivesUpOnABoardThatAlwaysNeedsAGuess) {
    // Two mines on a 2 x 3 board spare only the first dig: nothing around it
    // can ever be told apart.
    GameData board;
    BoardSolver solver;
    srand48(5);
    EXPECT_EQ(layFair(board, solver, 2, 3, 4, {0, 0}), 0);
    EXPECT_EQ(board._mineCount, 4);
    EXPECT_FALSE(board.isMine(0, 0));
}

// Laid at the first dig: no mines until a dig opens a cell, which then opens
// safe; a flag or a mark before it lays nothing.
TEST(FirstDigTest, MinesWaitForTheFirstDigAndSpareIt) {
    for (const auto kind : {Deal::Endless::SafeFirstDig, Deal::Endless::NoGuessing}) {
        srand48(21);
        for (int round = 0; round < 100; ++round) {
            BoardModel board;
            board.deal(22, 22, 100, Deal::endless(kind));
            EXPECT_TRUE(board.awaitsFirstDig());
            EXPECT_EQ(board.mineCount(), 100);
            ASSERT_TRUE(board.hold(3, 3).has_value());
            EXPECT_TRUE(board.dig(3, 3).opened.empty());
            EXPECT_TRUE(board.awaitsFirstDig());

            const Coord first{int(lrand48() % 22), int(lrand48() % 22)};
            if (first.x == 3 && first.y == 3) {
                continue;
            }
            const BoardModel::Dig dig = board.dig(first.x, first.y);
            EXPECT_FALSE(board.awaitsFirstDig());
            ASSERT_EQ(dig.opened.size(), 1u);
            EXPECT_EQ(dig.opened[0].to, CellState::OPEN);
            EXPECT_EQ(dig.opened[0].number, 0);
            EXPECT_EQ(board.data()._mineCount, 100);
            if (kind == Deal::Endless::NoGuessing) {
                BoardSolver check;
                EXPECT_TRUE(check.solve(board.data(), first));
            }
        }
    }
}

TEST(FirstDigTest, RandomAndChallengeDealsLayAtOnce) {
    for (const Deal deal : {Deal::endless(), Deal::challenge(4)}) {
        BoardModel board;
        board.deal(9, 9, 10, deal);
        EXPECT_FALSE(board.awaitsFirstDig());
        EXPECT_EQ(board.data()._mineCount, 10);
    }
}

}  // namespace
