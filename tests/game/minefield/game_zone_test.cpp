// The game zone: starting games, the auto-open of dense boards, the clock in
// both modes and across the background, and keeping the board in its frame.

#include <gtest/gtest.h>

#include "board/level_data.h"
#include "engine/log.h"
#include "support/play_fixture.h"

namespace {

using play_test::PlayFixture;
using S = GameCell::State;

class GameZoneTest : public PlayFixture {
protected:
    // Counts by the state of the cell nodes in the sheet's list, not by the board data behind
    // them.
    int countIn(S wanted) const {
        int n = 0;
        for (const GameCell* c : sheet()->getCellList()) {
            n += c->getState() == wanted ? 1 : 0;
        }
        return n;
    }
};

TEST_F(GameZoneTest, DenseBoardsOpenARegionAtOnceAndJumpToIt) {
    // The two 10 x 10 rows sit on either side of the limit: 18 mines in 100 cells leave the board
    // closed, 19 open a region. The other sizes agree with a limit on density: 40 of 256 is about
    // 0.16 and stays closed, 100 of 484 is about 0.21 and opens.
    const struct {
        int cols, rows, mines;
        bool opens;
    } cases[] = {
        {9, 9, 10, false},   {16, 16, 40, false}, {22, 22, 100, true}, {10, 10, 19, true},
        {10, 10, 18, false}, {5, 5, 25, false},  // dense, but no two blank cells side by side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << "x" << c.rows << "/" << c.mines);
        // Several seeds, because the outcome should follow from size and mine count and not from
        // one lucky layout.
        for (int seed = 1; seed <= 3; ++seed) {
            srand48(seed);
            zone->newGame(c.cols, c.rows, c.mines);
            // Read before any frame has run: the region must already be open when newGame returns,
            // while the scheduled step is still pending. The half second after that lets the step
            // run, and it must not end the game.
            EXPECT_EQ(countIn(S::OPEN) > 0, c.opens);
            EXPECT_EQ(zone->isScheduled("delayAutoOpen"), c.opens);
            advance(0.5);
            EXPECT_TRUE(results.empty());
        }
    }
}

TEST_F(GameZoneTest, TheAutoOpenedRegionIsBroughtIntoView) {
    // Both random generators are seeded so that the run does not vary.
    srand48(4);
    engine::seedRandom(4);
    zone->newGame(22, 22, 100);
    advance(0.5);
    // Some opened blank cell lies inside the zone's frame.
    const engine::Rect frame(0, 112, 720, 1000);
    // One blank cell in view is enough, since an opened region may be larger than the frame.
    bool seen = false;
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 22; ++x) {
            seen = seen || (state(x, y) == S::OPEN && sheet()->getData().valueAt(x, y) == 0 &&
                            frame.containsPoint(at(x, y)));
        }
    }
    EXPECT_TRUE(seen);
    // The inner container still covers the frame.
    const engine::Vec2 p = zone->getInnerContainerPosition();
    const engine::Size s = zone->getInnerContainerSize();
    EXPECT_LE(p.x, 0);
    EXPECT_LE(p.y, 0);
    EXPECT_GE(p.x + s.width, 720);
    EXPECT_GE(p.y + s.height, 1000);
}

TEST_F(GameZoneTest, TheFirstCountCarriesAllMinesBeforeTheNewGameHook) {
    // The hook has to be set before newGame, or the first count would be missed. It writes to the
    // same list as the fixture's newGame entry, which is what makes the order of the two visible.
    zone->onMineCountChange = [this](int n) { events.push_back("count " + std::to_string(n)); };
    zone->newGame(9, 9, 10);
    EXPECT_EQ(events, (std::vector<std::string>{"count 10", "newGame"}));
}

TEST_F(GameZoneTest, ChallengeLevelZeroTimesOutWithoutRevealingAMine) {
    // Mode and level are set first because newGame without arguments is given neither.
    Config::gameMode = 1;
    gLevel = 0;
    std::vector<double> ticks;
    zone->onTimerTick = [&](double s) { ticks.push_back(s); };
    zone->newGame();
    ASSERT_EQ(sheet()->getCols(), 8);
    advance(0.2);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_NEAR(ticks[0], double(LevelData::getLevel(0).seconds * 3.0f), 0.02);
    // The line above follows the level table; this one pins the figure itself, so a change to the
    // table or the factor shows. 45.94 is three times about 15.31.
    EXPECT_NEAR(ticks[0], 45.94, 0.01);
    // This makes 45.7 s in all, just short of the limit, so no result may exist yet. The next
    // second goes past it.
    advance(45.5);
    EXPECT_TRUE(results.empty());
    advance(1.0);
    ASSERT_EQ(results, std::vector<GameResult>{FAIL_TIMEOUT});
    EXPECT_EQ(ticks.back(), 0.0);
    EXPECT_EQ(zone->getSecond(), 0.0);
    advance(2);
    EXPECT_EQ(overAnimationEnds.size(), 1u);
    // Running out of time ends the game without turning any cell into a shown mine, unlike a loss
    // by digging.
    EXPECT_EQ(countIn(S::MINE) + countIn(S::MINE_HIT), 0);
}

TEST_F(GameZoneTest, AnHourInTheBackgroundLeavesTheClockAlone) {
    zone->newGame(9, 9, 10);
    advance(10);
    // The order copies a real switch: the event goes out while the stage still runs, then frames
    // stop, and the clock moves on without them. If that hour were counted, the reading would be
    // near 3611 s instead of 10.95 s.
    stage.getEventDispatcher().dispatchCustomEvent("CE_COME_TO_BACKGROUND");
    stage.stopAnimation();
    clock.advance(3600);
    stage.startAnimation();
    stage.getEventDispatcher().dispatchCustomEvent("CE_COME_TO_FOREGROUND");
    advance(1.05);
    zone->gameOver(WIN);
    // 11.05 s of play less the 0.1 s start delay; the hour away is not counted.
    EXPECT_NEAR(zone->getSecond(), 10.95, 0.02);
}

TEST_F(GameZoneTest, InnerSizeBelowTheZoneIsForcedToItWithBothMessages) {
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    zone->setInnerSize({100, 200});
    // Put back before the checks, because the temporary sink writes to a local list by reference
    // and must not outlive it.
    engine::setLogSink(previous);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Inner width <= scrollview width, it will be force sized!",
                                        "Inner height <= scrollview height, it will be force sized!"}));
    EXPECT_EQ(zone->getInnerContainerSize(), play_test::kZoneSize);
    EXPECT_EQ(zone->getInnerContainerPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(zone->getDirection(), engine::ScrollDirection::None);
}

TEST_F(GameZoneTest, DirectionFollowsWhichSidesExceedTheZone) {
    const struct {
        engine::Size inner;
        engine::ScrollDirection direction;
    } cases[] = {
        {{720, 1000}, engine::ScrollDirection::None},
        {{720, 1400}, engine::ScrollDirection::Vertical},
        {{900, 1000}, engine::ScrollDirection::Horizontal},
        {{900, 1400}, engine::ScrollDirection::Both},
    };
    // A side equal to the zone's does not count as exceeding it, so 720 x 1000 does not scroll at
    // all, and touch is then off. With 720 x 1400 just the height is larger, which gives Vertical.
    for (const auto& c : cases) {
        zone->setInnerSize(c.inner);
        EXPECT_EQ(zone->getDirection(), c.direction) << c.inner.width << "x" << c.inner.height;
        EXPECT_EQ(zone->isTouchEnabled(), c.direction != engine::ScrollDirection::None);
    }
}

TEST_F(GameZoneTest, ZoomingKeepsTheMiddleOfTheBoardInView) {
    zone->newGame(20, 20, 10);
    // 1300 units square at scale 1, centred: the inner container sits at
    // (-290, -150); zooming in grows it around the middle.
    EXPECT_EQ(zone->getInnerContainerPosition(), engine::Vec2(-290, -150));
    // 1300 x 1.5 is 1950. Centred in the 720 x 1000 zone, that puts the container at (720 - 1950)
    // / 2 = -615 and (1000 - 1950) / 2 = -475.
    sheet()->setScale(1.5f);
    EXPECT_EQ(zone->getInnerContainerSize(), engine::Size(1950, 1950));
    EXPECT_EQ(zone->getInnerContainerPosition(), engine::Vec2(-615, -475));
}

TEST_F(GameZoneTest, AZoomedInBoardDrawsOnlyTheCellsInView) {
    zone->newGame(30, 30, 10);
    sheet()->setScale(sheet()->getMinScale());
    // The draw list is filled by a frame, so each change of scale needs a step before the quads
    // are counted.
    step();
    EXPECT_EQ(harness.drawList().quadCount(), 1 + 900);  // the zone's background and every cell
    sheet()->setScale(2.0f);
    step();
    // 128 units per cell: 6 x 8 cells fill the 720 x 1000 frame. Cells a few
    // beyond its edges are still visited (for explosions reaching in) but
    // clipped; the rest are not visited at all.
    EXPECT_EQ(harness.drawList().quadCount(), 1 + 6 * 8);
    int visited = 0;
    for (const GameCell* c : sheet()->getCellList()) {
        visited += c->isVisible() ? 1 : 0;
    }
    // A loose upper bound, well under the 900 cells of the board, leaves room for the margin
    // around the frame without fixing its width.
    EXPECT_LT(visited, 200);
    EXPECT_GE(visited, 6 * 8);
    EXPECT_TRUE(cell(15, 15)->isVisible());
    EXPECT_FALSE(cell(0, 0)->isVisible());
}

TEST_F(GameZoneTest, ASecondFlightToTheSameCellReplacesTheFirst) {
    newBoard({"...*"});
    zone->_runFlagMoveAnimation("flag_0_0", at(0, 0), [] {});
    // Used just for the check below; the second flight may destroy this node, so the pointer must
    // not be read after it starts.
    engine::Node* first = screen->getChildByName("flag_0_0");
    ASSERT_NE(first, nullptr);
    int landed = 0;
    zone->_runFlagMoveAnimation("flag_0_0", at(0, 0), [&] { ++landed; });
    EXPECT_EQ(screen->getChildrenCount(), 2u);  // the zone and one flag
    advance(2);
    // The first flight was given an empty callback, so this counts landings of the second one
    // alone.
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(screen->getChildByName("flag_0_0"), nullptr);
}

TEST_F(GameZoneTest, ANewGameCancelsFlagsStillFlying) {
    newBoard({"...*"});
    // In this mode a tap sends a flag flying to the cell, under a name made from the cell's
    // coordinates.
    zone->setClickMode(FLAG);
    tap(at(0, 0));
    ASSERT_NE(screen->getChildByName("flag_0_0"), nullptr);
    // The new board has a cell (0, 0) as well, so a flag still in the air could otherwise land in
    // the wrong game.
    zone->newGame(9, 9, 10);
    EXPECT_EQ(screen->getChildByName("flag_0_0"), nullptr);
    // Long enough for a flight to have landed, as the test before this one shows, so a missed
    // cancel would leave a flag to count.
    advance(2);
    EXPECT_EQ(countIn(S::FLAG), 0);
}

}  // namespace
