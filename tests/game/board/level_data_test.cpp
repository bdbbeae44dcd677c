// The challenge catalogue and the star rating. The catalogue is a stored and
// shared format: its order is pinned row by row and as a whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "board/level_data.h"
#include "board_hash.h"
#include "current_game.h"
#include "records/save_data.h"
#include "records/stars.h"

namespace {

TEST(LevelCatalogue, HasTheMineRangesAndCountsOfEveryBoardSize) {
    struct Row {
        int cols, rows, lo, hi, levels;
    };
    // Each size takes every mine count from lo to hi once: 8 x 8 with 7 to 16 mines makes 10
    // levels. The level counts of all rows add up to the 999 asserted below.
    const Row table[] = {
        {8, 8, 7, 16, 10},     {9, 9, 9, 21, 13},     {10, 10, 10, 25, 16},   {11, 11, 13, 31, 19},
        {12, 12, 15, 36, 22},  {13, 13, 17, 43, 27},  {14, 14, 20, 49, 30},   {15, 15, 23, 57, 35},
        {16, 16, 26, 64, 39},  {17, 17, 29, 73, 45},  {18, 18, 33, 81, 49},   {19, 19, 37, 91, 55},
        {20, 20, 40, 100, 61}, {21, 21, 45, 111, 67}, {22, 22, 49, 121, 73},  {23, 23, 53, 133, 81},
        {24, 24, 58, 144, 87}, {25, 25, 63, 157, 95}, {26, 26, 68, 169, 102}, {16, 30, 48, 120, 73},
    };
    const std::vector<sLevelData>& list = LevelData::getList();
    ASSERT_EQ(list.size(), 999u);

    std::map<std::pair<int, int>, std::vector<int>> minesBySize;
    for (const sLevelData& level : list) {
        minesBySize[{level.cols, level.rows}].push_back(level.mines);
    }
    // Has to come before the loop, where operator[] would add an empty entry for a size the
    // catalogue lacks and so distort this count.
    EXPECT_EQ(minesBySize.size(), std::size(table));
    for (const Row& row : table) {
        SCOPED_TRACE(testing::Message() << row.cols << " x " << row.rows);
        std::vector<int> mines = minesBySize[{row.cols, row.rows}];
        // The catalogue runs by par time, so the mine counts are sorted first. Comparing whole
        // lists then shows a duplicate as well as a gap.
        std::sort(mines.begin(), mines.end());
        std::vector<int> expected;
        for (int m = row.lo; m <= row.hi; ++m) {
            expected.push_back(m);
        }
        EXPECT_EQ(mines, expected);
        EXPECT_EQ(static_cast<int>(expected.size()), row.levels);

        std::vector<sLevelData> appended;
        EXPECT_EQ(LevelData::addLevel(appended, row.cols, row.rows), row.levels);
        // Stops the test before front() and back(), which are undefined on an empty vector.
        ASSERT_EQ(appended.size(), static_cast<size_t>(row.levels));
        EXPECT_EQ(appended.front().mines, row.lo);
        EXPECT_EQ(appended.back().mines, row.hi);
    }
}

TEST(LevelCatalogue, TellingRowsSitAtTheirIndex) {
    struct Row {
        int index, cols, rows, mines;
        double seconds;
    };
    const Row table[] = {
        {0, 8, 8, 7, 15.3123},        {1, 10, 10, 10, 19.5831},     {2, 9, 9, 9, 19.8109},
        {3, 10, 10, 11, 23.3061},     {4, 8, 8, 8, 25.8736},        {5, 11, 11, 13, 26.6247},
        {6, 9, 9, 10, 28.3171},       {7, 10, 10, 12, 29.8561},     {8, 12, 12, 15, 30.3451},
        {9, 11, 11, 14, 31.5209},     {150, 16, 16, 40, 111.0783},  {497, 16, 30, 80, 206.7850},
        {743, 16, 30, 99, 291.1301},  {748, 22, 22, 100, 293.8694}, {996, 26, 26, 167, 513.2561},
        {997, 26, 26, 168, 518.0387}, {998, 26, 26, 169, 522.8420},
    };
    for (const Row& row : table) {
        const sLevelData& level = LevelData::getList().at(static_cast<size_t>(row.index));
        SCOPED_TRACE(testing::Message() << "index " << row.index);
        EXPECT_EQ(level.cols, row.cols);
        EXPECT_EQ(level.rows, row.rows);
        EXPECT_EQ(level.mines, row.mines);
        // The table gives four decimals, so the tolerance is half a unit of the last one.
        EXPECT_NEAR(level.seconds, row.seconds, 0.00005);
    }
    // StarBoundariesOnFirstLevel takes this exact float as the longest time that still earns three
    // stars.
    EXPECT_EQ(LevelData::getList()[0].seconds, 15.312296f);
}

// Golden value computed by this implementation after the telling rows above
// were checked: any change of a size, a mine count, a par-time bit or the
// order changes it.
TEST(LevelCatalogue, WholeCatalogueIsPinned) {
    const std::vector<sLevelData>& list = LevelData::getList();
    BoardHash hash;
    for (size_t i = 0; i < list.size(); ++i) {
        hash.add(list[i].cols).add(list[i].rows).add(list[i].mines).add(list[i].seconds);
        if (i > 0) {
            // Strictly rising par times leave no ties, so the order cannot depend on how a sort
            // treats equal levels.
            EXPECT_LT(list[i - 1].seconds, list[i].seconds) << "index " << i;
        }
    }
    EXPECT_EQ(hash.value(), 9205540562615398230u);
    EXPECT_EQ(LevelData::createLevelList().size(), list.size());
}

TEST(LevelCatalogue, GetLevelClampsIndex) {
    const std::vector<sLevelData>& list = LevelData::getList();
    const std::pair<int, size_t> cases[] = {{-5, 0},    {-1, 0},     {0, 0},       {500, 500},    {998, 998},
                                            {999, 998}, {5000, 998}, {INT_MIN, 0}, {INT_MAX, 998}};
    for (const auto& [index, expected] : cases) {
        // Comparing addresses shows that getLevel returns a reference into the shared list and not
        // a copy. Index 999 is one past the end and lands on 998.
        EXPECT_EQ(&LevelData::getLevel(index), &list[expected]) << "index " << index;
    }
}

TEST(LevelCatalogue, ParTimeEdges) {
    // At exactly 10 % density the density term must come out as 0, not as the
    // power of a tiny negative number (NaN).
    const float tenPercent = LevelData::calcSecond(10, 10, 10);
    EXPECT_FALSE(std::isnan(tenPercent));
    EXPECT_EQ(tenPercent, LevelData::getList()[1].seconds);
    EXPECT_FALSE(std::isnan(LevelData::calcSecond(20, 20, 40)));

    // A board with a side of zero or less has no cells and gets a par time of 0, which calcStar
    // rates as no stars.
    EXPECT_EQ(LevelData::calcSecond(0, 5, 3), 0.0f);
    EXPECT_EQ(LevelData::calcSecond(5, 0, 0), 0.0f);
    EXPECT_EQ(LevelData::calcSecond(-4, 5, 2), 0.0f);
}

using StarTest = CurrentGameTest;

TEST_F(StarTest, StarBoundariesOnFirstLevel) {
    // The stars come out as 4 less time / par rounded up, with par at 15.312296 s: 15.32 s is just
    // over one par, so 4 - 2 = 2. The result is not held to 0 to 3: 0 s gives 4, and 100 s, about
    // 6.53 pars, gives 4 - 7 = -3.
    const std::pair<float, int> cases[] = {
        {15.0f, 3}, {15.312296f, 3}, {15.32f, 2}, {30.624592f, 2}, {30.63f, 1},
        {45.9f, 1}, {46.0f, 0},      {0.0f, 4},   {100.0f, -3},
    };
    playChallenge(0);
    for (const auto& [seconds, stars] : cases) {
        EXPECT_EQ(calcStar(seconds), stars) << seconds << " s";
        EXPECT_EQ(LevelData::calcStar(seconds, LevelData::getLevel(0)), stars) << seconds << " s";
    }
    // Times a damaged record could hold: no stars, and no undefined conversion.
    EXPECT_LE(calcStar(std::numeric_limits<float>::infinity()), 0);
    EXPECT_LE(calcStar(3.0e38f), 0);
    EXPECT_EQ(calcStar(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST_F(StarTest, RatesAgainstLevelBeingPlayed) {
    // At 20 s level 0 (par 15.31) gives 2 stars and level 6 (par 28.32) gives 3. -3 is clamped to
    // level 0, and 1500 to the last level, whose par is 522.84.
    const std::pair<int32_t, int> cases[] = {{0, 2}, {6, 3}, {-3, 2}, {1500, 3}};
    for (const auto& [level, stars] : cases) {
        playChallenge(level);
        EXPECT_EQ(calcStar(20.0f), stars) << "level " << level;
    }
}

// A stored record is rated against the level it names, not the one being played.
TEST_F(StarTest, RecordIsRatedAgainstItsOwnLevel) {
    struct Case {
        uint32_t level;
        float bestTime;
        int stars;
    };
    // The stored level is unsigned, so 0xFFFFFFFF has to clamp to the last level, where 1045 s is
    // just under two pars and gives 2. Read as -1 it would land on level 0 and rate far below
    // zero.
    const Case cases[] = {
        {0, 15.0f, 3}, {0, 30.0f, 2},    {0, 45.9f, 1},     {6, 20.0f, 3},
        {6, 60.0f, 1}, {998, 522.0f, 3}, {5000, 522.0f, 3}, {0xFFFFFFFFu, 1045.0f, 2},
    };
    // Playing level 6 makes a mix-up visible: 45.9 s is worth 1 star on level 0 but would be worth
    // 2 on level 6.
    playChallenge(6);
    for (const Case& c : cases) {
        LevelSaveData record;
        record.passed = 1;
        record.level = c.level;
        record.bestTime = c.bestTime;
        EXPECT_EQ(calcStar(record), c.stars) << "level " << c.level << ", " << c.bestTime << " s";
        EXPECT_EQ(LevelData::calcStar(record), c.stars);
    }
}

TEST(StarRating, LevelWithoutParTimeGivesNoStars) {
    // None of these can serve as a divisor for a rating, so the answer must be a plain 0 and not
    // something derived from infinity or NaN.
    for (float par : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(LevelData::calcStar(1.0f, sLevelData{8, 8, 7, par}), 0) << "par " << par;
    }
}

}  // namespace
