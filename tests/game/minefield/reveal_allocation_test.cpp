// A loss reveal on a board played the way a player leaves it (numbers open,
// right and wrong flags, question marks) allocates nothing from the frame
// after the losing tap to the end of its animation, on every endless
// difficulty and on the largest challenge board.

#include <gtest/gtest.h>

#include <algorithm>

#include "board/level_data.h"
#include "support/allocation_counter.h"
#include "support/play_fixture.h"

namespace {

using play_test::PlayFixture;
using S = GameCell::State;

struct BoardSize {
    const char* name;
    int cols, rows, mines;
};

// The challenge level of the most cells (then the most mines).
BoardSize largestLevel() {
    const std::vector<sLevelData>& levels = LevelData::getList();
    const sLevelData& largest = *std::max_element(levels.begin(), levels.end(), [](auto& a, auto& b) {
        return std::pair(a.cols * a.rows, a.mines) < std::pair(b.cols * b.rows, b.mines);
    });
    return {"largest level", largest.cols, largest.rows, largest.mines};
}

class RevealAllocations : public PlayFixture {
protected:
    // Opens every mine-free cell but the last (so the game still runs), flags
    // every third mine and every seventh mine-free cell, question-marks every
    // eleventh mine: what a long game shows when its player hits a mine.
    // Returns an unmarked mine to hit.
    Coord playAlmostToTheEnd(const BoardSize& size) {
        zone->newGame(size.cols, size.rows, size.mines);
        advance(0.5);  // a dense board's first region opens on its own
        const GameData& data = sheet()->getData();
        Coord hit{-1, -1};
        int mines = 0, free = 0;
        const int freeCells = size.cols * size.rows - sheet()->_board.mineCount();
        for (int y = 0; y < size.rows; ++y) {
            for (int x = 0; x < size.cols; ++x) {
                S to = S::NORMAL;
                if (data.isMine(x, y)) {
                    ++mines;
                    to = mines % 3 == 0 ? S::FLAG : mines % 11 == 0 ? S::QUESTION : S::NORMAL;
                    if (to == S::NORMAL) {
                        hit = {x, y};
                    }
                } else if (++free < freeCells) {
                    to = free % 7 == 0 ? S::FLAG : S::OPEN;
                }
                sheet()->_board.place(x, y, to);
                cell(x, y)->setState(to, to == S::OPEN ? data.valueAt(x, y) : 0);
            }
        }
        return hit;
    }
};

TEST_F(RevealAllocations, NoneFromTheFrameAfterTheLosingTapToTheEnd) {
    if (!allocation_counter::available()) {
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    }
    for (const BoardSize& size : {BoardSize{"easy", 9, 9, 10}, BoardSize{"medium", 16, 16, 40},
                                  BoardSize{"hard", 22, 22, 100}, largestLevel()}) {
        SCOPED_TRACE(size.name);
        const Coord hit = playAlmostToTheEnd(size);
        ASSERT_GE(hit.x, 0);
        overAnimationEnds.clear();
        overAnimationEnds.reserve(1);  // the fixture's record of the end, not the game's
        results.reserve(results.size() + 1);
        sheet()->touchCellEndInDigMode(hit.x, hit.y);
        ASSERT_EQ(state(hit.x, hit.y), S::MINE_HIT);
        const long before = allocation_counter::count();
        int frames = 0;
        for (; overAnimationEnds.empty() && frames < 60 * 60; ++frames) {
            step();
        }
        EXPECT_EQ(allocation_counter::count() - before, 0) << "over " << frames << " frames";
        ASSERT_FALSE(overAnimationEnds.empty());
        // Every mine shown, every wrong flag marked: only the one mine-free
        // cell left closed is still closed.
        EXPECT_EQ(std::count_if(sheet()->getCellList().begin(), sheet()->getCellList().end(),
                                [](const GameCell* c) { return c->getState() == S::NORMAL; }),
                  1);
    }
}

}  // namespace
