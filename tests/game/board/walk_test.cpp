// The three neighbourhood walks: neighbours, flood and spiral.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "board/game_data.h"

namespace {

// Gathers the callback's coordinates in call order, so comparing the result checks the order of
// the visits as well as which cells were visited.
std::vector<Coord> neighbours(const GameData& board, Coord c) {
    std::vector<Coord> seen;
    board.visitCellAround(c.x, c.y, [&](int x, int y) { seen.push_back({x, y}); });
    return seen;
}

class WalkTest : public ::testing::Test {
protected:
    // A board without mines of the given size.
    static GameData emptyBoard(int cols, int rows) {
        // The board is returned by value, so each test changes its own copy.
        GameData board;
        board.initData(cols, rows, 0, Deal::endless());
        return board;
    }
};

TEST_F(WalkTest, NeighboursComeInFixedOrderAndStayOnTheBoard) {
    struct Case {
        Coord cell;
        std::vector<Coord> expected;
    };
    // The order starts at the left neighbour, goes through the y + 1 row, then the right
    // neighbour, and comes back through the y - 1 row. Cells off the board are left out without
    // disturbing the rest: (0, 0) keeps only (0, 1), (1, 1), (1, 0). The centre itself may be off
    // the board, as (-1, 1) shows by still reaching column 0.
    const Case cases[] = {
        {{1, 1}, {{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {{0, 0}, {{0, 1}, {1, 1}, {1, 0}}},
        {{2, 2}, {{1, 2}, {2, 1}, {1, 1}}},
        {{3, 0}, {{2, 0}, {2, 1}}},  // off the board's right edge
        {{-1, 1}, {{0, 2}, {0, 1}, {0, 0}}},
        {{5, 5}, {}},
    };
    const GameData board = emptyBoard(3, 3);
    for (const Case& c : cases) {
        EXPECT_EQ(neighbours(board, c.cell), c.expected) << "(" << c.cell.x << ", " << c.cell.y << ")";
    }
}

// The sheet's use of the flood: blank cells spread, numbered cells are opened
// at the border, mines behind numbers are never reached.
TEST_F(WalkTest, FloodOpensBlankRegionBreadthFirst) {
    GameData board = emptyBoard(4, 3);
    // Turns (2, 1), (3, 1) and (2, 2) into numbered cells; the other cells apart from the mine
    // stay 0.
    board.setMine(3, 2);
    std::vector<Coord> visits;
    // The first callback decides whether a neighbour is queued and spreads; the second is the
    // visit. A queued cell is visited when it leaves the queue, a refused one as soon as it is
    // found. That is why (2, 2) and (2, 1), found from (1, 1), come before (1, 0), which was
    // queued earlier.
    board.visitCellAroundRecursive(
        {{0, 0}}, [&](int x, int y) { return board._mineMap[y * kBoardStride + x] == 0; },
        [&](int x, int y) {
            visits.push_back({x, y});
        });
    const std::vector<Coord> expected{
        {0, 0},                  // the seed
        {0, 1}, {1, 1},          // queued from the seed, in neighbour order
        {2, 2}, {2, 1},          // numbers next to (1, 1): opened, not queued
        {1, 0}, {0, 2}, {1, 2},  // the rest of the queue
        {0, 0},                  // the unmarked seed, queued again from (0, 1)
        {2, 0}, {3, 1}, {3, 0},  // (3, 1) borders the mine; (3, 0) is blank
    };
    EXPECT_EQ(visits, expected);
    EXPECT_EQ(std::count(visits.begin(), visits.end(), Coord{3, 2}), 0) << "the mine was reached";
}

TEST_F(WalkTest, FloodOverEmptyBoardReachesEveryCellOnceButTheSeedTwice) {
    GameData board = emptyBoard(30, 30);
    std::vector<int> visitsPerCell(kBoardCells, 0);
    std::vector<Coord> order;
    board.visitCellAroundRecursive(
        {{15, 15}}, [](int, int) { return true; },
        [&](int x, int y) {
            ++visitsPerCell[y * kBoardStride + x];
            order.push_back({x, y});
        });
    // 30 x 30 cells plus the second visit of the seed. It must be an ASSERT, because the next line
    // takes iterators up to the ninth element.
    ASSERT_EQ(order.size(), 901u);
    const std::vector<Coord> firstNine(order.begin(), order.begin() + 9);
    EXPECT_EQ(firstNine,
              (std::vector<Coord>{
                  {15, 15}, {14, 15}, {14, 16}, {15, 16}, {16, 16}, {16, 15}, {16, 14}, {15, 14}, {14, 14}}));
    // Runs over the whole array, so the board has to fill it; a smaller one would leave slots at 0
    // and fail.
    for (int i = 0; i < kBoardCells; ++i) {
        EXPECT_EQ(visitsPerCell[i], i == 15 * kBoardStride + 15 ? 2 : 1) << "cell " << i;
    }
}

TEST_F(WalkTest, FloodDropsOffBoardSeedsAndStillClearsMarks) {
    struct Case {
        std::vector<Coord> seeds;
        std::vector<Coord> expectedVisits;
        std::vector<Coord> expectedMarks;  // the seed itself stays unmarked
    };
    const Case cases[] = {
        {{{-1, 0}, {3, 3}, {0, -1}, {2, 5}}, {}, {}},
        {{{-1, 0}, {2, 2}, {7, 7}}, {{2, 2}, {1, 2}, {2, 1}, {1, 1}}, {{1, 2}, {2, 1}, {1, 1}}},
        {{}, {}, {}},
    };
    GameData board = emptyBoard(3, 3);
    for (const Case& c : cases) {
        // Stale marks everywhere: a walk that didn't clear them first would take the neighbours of
        // (2, 2) as already visited. The cases without a usable seed show that clearing doesn't
        // depend on having something to walk.
        board._visited.fill(1);
        std::vector<Coord> visits;
        board.visitCellAroundRecursive(
            c.seeds, [](int, int) { return false; },
            [&](int x, int y) {
                visits.push_back({x, y});
            });
        EXPECT_EQ(visits, c.expectedVisits);
        // Starts at all zeros, so the comparison also catches a mark left on a cell that isn't
        // listed.
        std::array<int32_t, kBoardCells> marks{};
        for (const Coord& m : c.expectedMarks) {
            marks[m.y * kBoardStride + m.x] = 1;
        }
        EXPECT_EQ(board._visited, marks);
    }
}

struct SpiralCase {
    int cols, rows;
    Coord centre;
    std::vector<Coord> prefix;
    // Every cell of the board except the centre: 9 x 9 gives 80, but 81 when the centre is off the
    // board and nothing is left out.
    size_t calls;
};

// The callback returns true each time because false would end the walk.
std::vector<Coord> spiral(const GameData& board, Coord centre) {
    std::vector<Coord> seen;
    board.visitAllWhirl(centre, [&](int x, int y) {
        seen.push_back({x, y});
        return true;
    });
    return seen;
}

// The ring is the larger of the two axis distances, so diagonal neighbours are in ring 1 too.
int ringOf(Coord centre, Coord c) {
    return std::max(std::abs(c.x - centre.x), std::abs(c.y - centre.y));
}

TEST_F(WalkTest, SpiralWalksRingsOutwardOverEveryCellButTheCentre) {
    // From (-3, 4) the first ring to touch the board is ring 3, which meets column 0 at y 7 down
    // to 1.
    const SpiralCase cases[] = {
        {9, 9, {4, 4}, {{4, 5}, {5, 5}, {5, 4}, {5, 3}, {4, 3}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {4, 6}}, 80},
        {9, 9, {0, 0}, {{0, 1}, {1, 1}, {1, 0}, {0, 2}, {1, 2}}, 80},
        {9, 9, {9, 9}, {{8, 8}, {8, 7}, {7, 7}, {7, 8}}, 81},
        {9, 9, {-3, 4}, {{0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}}, 81},
        {9, 9, {100000, -100000}, {{1, 0}, {2, 0}}, 81},
        {1, 1, {0, 0}, {}, 0},
        {16, 30, {3, 20}, {{3, 21}, {4, 21}, {4, 20}}, 479},
        {5, 1, {2, 0}, {{3, 0}, {1, 0}, {4, 0}, {0, 0}}, 4},
        {0, 0, {0, 0}, {}, 0},
    };
    for (const SpiralCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.cols << " x " << c.rows << " around (" << c.centre.x << ", " << c.centre.y << ")");
        const GameData board = emptyBoard(c.cols, c.rows);
        const std::vector<Coord> seen = spiral(board, c.centre);
        // Has to hold before std::equal, which reads as many elements of seen as the prefix has.
        ASSERT_EQ(seen.size(), c.calls);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), seen.begin()));
        std::vector<int> calls(kBoardCells, 0);
        // On the board, not the centre and never repeated: together with the exact count this
        // proves full coverage. Rings may stay equal from call to call but never shrink.
        for (size_t k = 0; k < seen.size(); ++k) {
            ASSERT_TRUE(board.isOnBoard(seen[k].x, seen[k].y)) << "call " << k;
            ASSERT_NE(seen[k], c.centre);
            ASSERT_EQ(++calls[seen[k].y * kBoardStride + seen[k].x], 1) << "call " << k << " repeats a cell";
            if (k > 0) {
                ASSERT_LE(ringOf(c.centre, seen[k - 1]), ringOf(c.centre, seen[k])) << "call " << k;
            }
        }
    }
}

TEST_F(WalkTest, SpiralStopsAtFirstFalse) {
    const GameData board = emptyBoard(9, 9);
    // The callback returns false on call number stopAt; 80 is the last cell, so stopping there is
    // covered as well.
    for (int stopAt : {1, 5, 80}) {
        int calls = 0;
        board.visitAllWhirl({4, 4}, [&](int, int) { return ++calls < stopAt; });
        EXPECT_EQ(calls, stopAt);
    }
}

}  // namespace
