// Dealing: the challenge layouts that must never change, the endless draws,
// clamping and the neighbour counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "board/game_data.h"
#include "board/level_data.h"
#include "board_hash.h"

namespace {

int at(const GameData& board, int x, int y) {
    return board._mineMap[y * kBoardStride + x];
}

// Flat cell numbers (y * cols + x) of the mines, in the order the deal laid
// them. The shuffle does not depend on the mine count, so dealing 1, 2, ...
// mines on the same board reveals the order one mine at a time.
std::vector<int> dealOrder(int cols, int rows, int mines, Deal deal) {
    std::vector<int> order;
    auto previous = std::make_unique<GameData>();
    previous->initData(cols, rows, 0, deal);
    for (int k = 1; k <= mines; ++k) {
        auto board = std::make_unique<GameData>();
        board->initData(cols, rows, k, deal);
        for (int i = 0; i < cols * rows; ++i) {
            const int x = i % cols;
            const int y = i / cols;
            if (at(*board, x, y) == -1 && at(*previous, x, y) != -1) {
                order.push_back(i);
            }
        }
        previous = std::move(board);
    }
    return order;
}

// Flat cell numbers of the mines, ascending.
std::vector<int> mineCells(const GameData& board) {
    std::vector<int> cells;
    for (int i = 0; i < board._cols * board._rows; ++i) {
        if (at(board, i % board._cols, i / board._cols) == -1) {
            cells.push_back(i);
        }
    }
    return cells;
}

uint64_t mapHash(const GameData& board) {
    BoardHash hash;
    hash.add(board._cols).add(board._rows).add(board._mineCount);
    for (int32_t entry : board._mineMap) {
        hash.add(entry);
    }
    return hash.value();
}

std::unique_ptr<GameData> dealLevel(int32_t level) {
    const sLevelData& params = LevelData::getLevel(level);
    auto board = std::make_unique<GameData>();
    board->initData(params.cols, params.rows, params.mines, Deal::challenge(level));
    return board;
}

// Every entry on the board is -1 or the number of mines among its on-board
// neighbours, and every entry off the board is 0.
void expectCountsConsistent(const GameData& board) {
    int mines = 0;
    for (int y = 0; y < kMaxBoardRows; ++y) {
        for (int x = 0; x < kMaxBoardCols; ++x) {
            const int entry = at(board, x, y);
            if (!board.isOnBoard(x, y)) {
                ASSERT_EQ(entry, 0) << "off-board entry (" << x << ", " << y << ")";
                continue;
            }
            if (entry == -1) {
                ++mines;
                continue;
            }
            int around = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx != 0 || dy != 0) && board.isOnBoard(x + dx, y + dy) &&
                        at(board, x + dx, y + dy) == -1) {
                        ++around;
                    }
                }
            }
            ASSERT_EQ(entry, around) << "count at (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(mines, board._mineCount);
}

using DealTest = ::testing::Test;

TEST_F(DealTest, ChallengeLevelsDealTheirPublishedOrder) {
    struct Case {
        int32_t level;
        std::vector<int> order;
    };
    const Case cases[] = {
        {0, {17, 27, 58, 33, 42, 61, 15}},
        {1, {84, 45, 23, 63, 24, 77, 47, 85, 83, 79}},
    };
    for (const Case& c : cases) {
        const sLevelData& params = LevelData::getLevel(c.level);
        EXPECT_EQ(dealOrder(params.cols, params.rows, params.mines, Deal::challenge(c.level)), c.order)
            << "level " << c.level;
    }
}

// Golden values computed by this implementation after the two layouts above
// and the catalogue's telling rows were checked by hand. A change here means
// every stored challenge record would point at a different board.
TEST_F(DealTest, ChallengeLayoutsArePinned) {
    struct Case {
        int32_t level;
        uint64_t hash;
    };
    const Case cases[] = {
        {0, 17673091718225504999u},    {1, 12589844471354393738u},
        {150, 17224662904518908510u},   // 16 x 16, 40 mines
        {497, 11529297414761955685u},   // 16 x 30, 80 mines
        {748, 10345494701843075009u},   // 22 x 22, 100 mines
        {998, 1584039367650968868u},    // 26 x 26, 169 mines
        {1500, 16921410556458446748u},  // beyond the catalogue: last level's size, seed 1500
    };
    for (const Case& c : cases) {
        const auto board = dealLevel(c.level);
        EXPECT_EQ(mapHash(*board), c.hash) << "level " << c.level;
        expectCountsConsistent(*board);
    }

    BoardHash all;
    for (int32_t level = 0; level < 999; ++level) {
        all.add(static_cast<uint32_t>(mapHash(*dealLevel(level))));
    }
    EXPECT_EQ(all.value(), 16071599720677800885u);
}

TEST_F(DealTest, LevelBeyondCatalogueTakesLastSizeButItsOwnSeed) {
    const auto last = dealLevel(998);
    const auto beyond = dealLevel(1500);
    EXPECT_EQ(beyond->_cols, 26);
    EXPECT_EQ(beyond->_rows, 26);
    EXPECT_EQ(beyond->_mineCount, 169);
    EXPECT_NE(beyond->_mineMap, last->_mineMap);
}

TEST_F(DealTest, SameLevelTwiceGivesSameBoardWhateverCameBetween) {
    const auto first = dealLevel(42);

    srand48(99);
    GameData endless;
    for (int i = 0; i < 3; ++i) {
        endless.initData(16, 16, 40, Deal::endless());
    }
    dealLevel(7);

    const auto again = dealLevel(42);
    EXPECT_EQ(again->_mineMap, first->_mineMap);
}

// The endless deal makes exactly cols * rows - 1 draws of lrand48 and the
// challenge deal none, so the endless stream runs on undisturbed.
TEST_F(DealTest, EndlessDealDrawsExactlyOncePerSwap) {
    struct Case {
        int cols, rows, mines;
        int draws;
    };
    const Case cases[] = {{9, 9, 10, 80}, {40, 40, 2000, 899}, {1, 1, 1, 0}, {0, 7, 3, 0}, {-4, -4, 5, 0}};
    for (const Case& c : cases) {
        srand48(2024);
        for (int i = 0; i < c.draws; ++i) {
            lrand48();
        }
        const long expectedNext = lrand48();

        srand48(2024);
        GameData board;
        board.initData(c.cols, c.rows, c.mines, Deal::endless());
        dealLevel(3);
        EXPECT_EQ(lrand48(), expectedNext) << c.cols << " x " << c.rows;
    }
}

// lrand48 is a fully specified 48-bit generator, so an endless board from a
// fixed seed is the same everywhere too.
TEST_F(DealTest, EndlessDealFromFixedSeedIsPinned) {
    srand48(12345);
    GameData board;
    board.initData(9, 9, 10, Deal::endless());
    EXPECT_EQ(mineCells(board), (std::vector<int>{5, 9, 22, 31, 44, 46, 58, 61, 64, 72}));
    expectCountsConsistent(board);
}

TEST_F(DealTest, ClampsAndDegenerateBoards) {
    struct Case {
        int cols, rows, mines;
        int32_t expectCols, expectRows, expectMines;
    };
    const Case cases[] = {
        {40, 40, 2000, 30, 30, 900},  // clamped to the largest full board
        {30, 30, 900, 30, 30, 900},   // full board
        {9, 9, 81, 9, 9, 81},         // full board
        {9, 9, 0, 9, 9, 0},           // empty board
        {31, 5, 200, 30, 5, 150},    {1, 1, 1, 1, 1, 1}, {0, 9, 5, 0, 9, 0},  // no cells
        {5, -3, -2, 5, -3, 0},                                                // no cells, negative mines
        {-5, -5, 25, -5, -5, 0},  // two negative sides are still no cells
        {9, 9, -4, 9, 9, 0},      // negative mine count deals none
    };
    for (int mode : {0, 1}) {
        for (const Case& c : cases) {
            srand48(1);
            GameData board;
            board.initData(c.cols, c.rows, c.mines, mode == 0 ? Deal::endless() : Deal::challenge(5));
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << c.cols << " x " << c.rows << ", "
                                            << c.mines << " mines");
            EXPECT_EQ(board._cols, c.expectCols);
            EXPECT_EQ(board._rows, c.expectRows);
            EXPECT_EQ(board._mineCount, c.expectMines);
            expectCountsConsistent(board);
            if (c.expectMines == 0) {
                EXPECT_EQ(board._mineMap, GameData{}._mineMap);
            }
        }
    }
}

TEST(AssertPara, ClampsOnlyFromAbove) {
    struct Case {
        int cols, rows, mines;
        int expectCols, expectRows, expectMines;
    };
    const Case cases[] = {
        {40, 40, 2000, 30, 30, 900}, {31, 5, 200, 30, 5, 150}, {5, 31, 200, 5, 30, 150},
        {8, 8, 64, 8, 8, 64},        {8, 8, 65, 8, 8, 64},     {0, 0, 5, 0, 0, 0},
        {-3, 4, -1, -3, 4, -12},     {-5, -5, 30, -5, -5, 25},
    };
    for (const Case& c : cases) {
        int cols = c.cols, rows = c.rows, mines = c.mines;
        assertPara(cols, rows, mines);
        EXPECT_EQ(cols, c.expectCols);
        EXPECT_EQ(rows, c.expectRows);
        EXPECT_EQ(mines, c.expectMines);
    }
}

TEST_F(DealTest, CountsComeOnlyFromNeighboursOnTheBoard) {
    GameData board;
    board.initData(3, 3, 0, Deal::endless());
    board.setMine(0, 0);   // lower left corner
    board.setMine(2, 2);   // upper right corner
    board.setMine(5);      // flat number 5 of a 3-wide board: (2, 1)
    board.setMine(-1, 1);  // off the board: ignored
    board.setMine(3, 2);   // off the board but inside the array: ignored
    board.setMine(9);      // past the last cell: ignored
    const int expected[3][3] = {
        // rows from the top (y = 2) down
        {0, 2, -1},
        {1, 3, -1},
        {-1, 2, 1},
    };
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(at(board, x, y), expected[2 - y][x]) << "(" << x << ", " << y << ")";
        }
    }
    board._mineCount = 3;
    expectCountsConsistent(board);
}

TEST_F(DealTest, RandomBoardsHaveConsistentCounts) {
    struct Case {
        int cols, rows, mines;
    };
    const Case cases[] = {{9, 9, 10}, {16, 16, 40}, {22, 22, 100}, {30, 30, 450}, {30, 1, 7}, {1, 30, 29}};
    srand48(77);
    for (const Case& c : cases) {
        GameData board;
        board.initData(c.cols, c.rows, c.mines, Deal::endless());
        SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
        expectCountsConsistent(board);
    }
}

}  // namespace
