// Fingers and the mouse on the board: taps, scrolls, long presses, pinches,
// right clicks and the wheel, and the zoom range they move in.

#include <gtest/gtest.h>

#include <cmath>

#include "support/play_fixture.h"

namespace {

using play_test::PlayFixture;
using S = GameCell::State;

class SheetInput : public PlayFixture {
protected:
    // A 16 x 16 board with one mine in the top right corner: larger than the
    // zone both ways, so it scrolls.
    void largeBoard() {
        std::vector<std::string> rows(16, std::string(16, '.'));
        rows[0][15] = '*';
        rows[1][14] = '*';
        rows[2][15] = '*';
        newBoard(rows);
    }
};

TEST_F(SheetInput, AFingerThatMovesFifteenUnitsTapsOneThatMovesSeventeenScrolls) {
    largeBoard();
    const engine::Vec2 start = at(5, 5);
    down(0, start);
    EXPECT_EQ(state(5, 5), S::PRESS);
    EXPECT_EQ(presses, 1);
    move(0, start + engine::Vec2(9, 12));  // 15 units
    up(0, start + engine::Vec2(9, 12));
    EXPECT_EQ(state(5, 5), S::OPEN);

    const engine::Vec2 inner = zone->getInnerContainerPosition();
    const engine::Vec2 other = at(8, 5);
    down(0, other);
    move(0, other + engine::Vec2(-17, 0));
    EXPECT_EQ(sheet()->getTouchMode(), GameSheet::TOUCH_DRAG);
    EXPECT_EQ(state(8, 5), S::NORMAL);  // the press is released at once
    move(0, other + engine::Vec2(-57, 0));
    up(0, other + engine::Vec2(-57, 0));
    EXPECT_EQ(state(8, 5), S::NORMAL);
    EXPECT_EQ(releases, 2);
    // The zone followed the finger once it was a scroll.
    EXPECT_LT(zone->getInnerContainerPosition().x, inner.x - 30);
}

TEST_F(SheetInput, AHeldFingerCyclesTheMarkWithoutATapOnLifting) {
    largeBoard();
    const S expected[] = {S::FLAG, S::QUESTION, S::NORMAL};
    for (S next : expected) {
        down(0, at(2, 2));
        advance(0.3);
        EXPECT_EQ(sheet()->getTouchMode(), GameSheet::TOUCH_CELL);
        advance(0.12);
        EXPECT_EQ(state(2, 2), next);
        EXPECT_EQ(sheet()->getTouchMode(), GameSheet::TOUCH_NONE);
        up(0, at(2, 2));
        EXPECT_EQ(state(2, 2), next);  // lifting does nothing more
        advance(1);
    }
    EXPECT_EQ(releases, 3);  // the hold releases the face; the lift then has nothing to release
}

TEST_F(SheetInput, AHoldOnAnOpenedNumberOnlyPressesItsNeighboursUntilLifted) {
    newBoard({"*..", "...", "..."});
    tap(at(1, 1));
    put(0, 2, S::FLAG);
    down(0, at(1, 1));
    EXPECT_EQ(state(2, 2), S::PRESS);
    EXPECT_EQ(state(0, 2), S::FLAG);
    advance(0.6);
    EXPECT_EQ(state(2, 2), S::PRESS);
    up(0, at(1, 1));
    EXPECT_EQ(state(2, 2), S::OPEN);  // the chord, on lifting
}

TEST_F(SheetInput, ASlowLeftClickDigsWhereAHeldFingerWouldFlag) {
    largeBoard();
    mouse(engine::InputEvent::Type::MouseDown, engine::kMouseLeft, at(2, 2));
    advance(0.8);
    EXPECT_EQ(state(2, 2), S::PRESS);
    EXPECT_EQ(sheet()->getTouchMode(), GameSheet::TOUCH_CELL);
    mouse(engine::InputEvent::Type::MouseUp, engine::kMouseLeft, at(2, 2));
    EXPECT_EQ(state(2, 2), S::OPEN);
}

TEST_F(SheetInput, TwoMovingFingersCancelThePressAndZoomWithinTheRange) {
    largeBoard();
    const float start = sheet()->getScale();
    ASSERT_FLOAT_EQ(start, 1.0f);
    const engine::Vec2 a = at(4, 6);
    const engine::Vec2 b = a + engine::Vec2(100, 0);
    down(0, a);
    down(1, b);
    EXPECT_EQ(state(4, 6), S::PRESS);
    // Pinch out to 1.5 times the distance: one and a half times the scale.
    move(1, a + engine::Vec2(150, 0));
    EXPECT_EQ(sheet()->getTouchMode(), GameSheet::TOUCH_PINCH);
    EXPECT_EQ(state(4, 6), S::NORMAL);
    EXPECT_NEAR(sheet()->getScale(), 1.5f, 1e-4);
    move(1, a + engine::Vec2(400, 0));
    EXPECT_FLOAT_EQ(sheet()->getScale(), 2.0f);
    move(1, a + engine::Vec2(5, 0));
    EXPECT_FLOAT_EQ(sheet()->getScale(), sheet()->getMinScale());
    advance(0.6);  // no long press either
    up(1, a + engine::Vec2(5, 0));
    up(0, a);
    EXPECT_EQ(state(4, 6), S::NORMAL);
    EXPECT_EQ(sheet()->getTouchMode(), GameSheet::TOUCH_NONE);
    // The scrollable area follows the zoomed board.
    EXPECT_FLOAT_EQ(zone->getInnerContainerSize().width, play_test::kZoneSize.width);
}

TEST_F(SheetInput, TheWheelZoomsByAFifthPerStepWithinTheRange) {
    largeBoard();
    const engine::Vec2 p = at(3, 3);
    wheel(p, -1);
    EXPECT_NEAR(sheet()->getScale(), 1.2f, 1e-5);
    wheel(p, 2);
    EXPECT_NEAR(sheet()->getScale(), 0.8f, 1e-5);
    wheel(p, -10);
    EXPECT_FLOAT_EQ(sheet()->getScale(), 2.0f);
    wheel(p, 10);
    EXPECT_FLOAT_EQ(sheet()->getScale(), sheet()->getMinScale());
}

TEST_F(SheetInput, TheWheelKeepsThePointUnderThePointerWhereItWas) {
    largeBoard();
    zone->jumpToPosition({-200, -150});
    const auto pointOfBoard = [this](engine::Vec2 screen) { return sheet()->convertToNodeSpace(screen); };
    const engine::Vec2 pointer{500, 700};
    const engine::Vec2 under = pointOfBoard(pointer);
    for (const float dy : {-1.0f, -2.0f, 1.0f}) {
        wheel(pointer, dy);
        const engine::Vec2 now = pointOfBoard(pointer);
        EXPECT_NEAR(now.x, under.x, 0.01f) << dy;
        EXPECT_NEAR(now.y, under.y, 0.01f) << dy;
    }
    // Out to the whole board: the zone's range wins, the board stays in its frame.
    wheel(pointer, 10);
    EXPECT_FLOAT_EQ(sheet()->getScale(), sheet()->getMinScale());
    EXPECT_EQ(zone->getInnerContainerPosition(), engine::Vec2(0, 0));
}

TEST_F(SheetInput, RightClickCyclesMarksAndLeavesOpenedCellsAlone) {
    auto audio = recordSounds();
    newBoard({"*..", "...", "..."});
    rightClick(at(2, 0));
    EXPECT_EQ(state(2, 0), S::FLAG);
    rightClick(at(2, 0));
    EXPECT_EQ(state(2, 0), S::QUESTION);
    rightClick(at(2, 0));
    EXPECT_EQ(state(2, 0), S::NORMAL);
    EXPECT_EQ(effectsContaining(*audio, "sound/btn.mp3"), 3);

    tap(at(1, 1));
    engine::waitForDetached(std::chrono::seconds(5));
    audio->clear();
    rightClick(at(1, 1));
    EXPECT_EQ(state(1, 1), S::OPEN);
    EXPECT_EQ(effectsContaining(*audio, "sound/"), 0);
}

TEST_F(SheetInput, AMiddleClickChordsAnOpenedNumberAndLeavesClosedCellsAlone) {
    newBoard({"*..", "...", "..."});
    tap(at(1, 1));
    const auto middleClick = [this](engine::Vec2 p) {
        mouse(engine::InputEvent::Type::MouseDown, engine::kMouseMiddle, p);
        mouse(engine::InputEvent::Type::MouseUp, engine::kMouseMiddle, p);
    };
    middleClick(at(2, 0));
    EXPECT_EQ(state(2, 0), S::NORMAL);
    middleClick(at(1, 1));  // one mine around, no flag: no chord
    EXPECT_EQ(state(2, 0), S::NORMAL);

    rightClick(at(0, 2));
    mouse(engine::InputEvent::Type::MouseDown, engine::kMouseMiddle, at(1, 1));
    EXPECT_EQ(state(2, 0), S::PRESS);  // the neighbours show pressed while it is held
    EXPECT_EQ(presses, 3);
    mouse(engine::InputEvent::Type::MouseUp, engine::kMouseMiddle, at(1, 1));
    for (const auto& [x, y] : {std::pair{1, 2}, {2, 2}, {0, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}}) {
        EXPECT_EQ(state(x, y), S::OPEN) << x << "," << y;
    }
    EXPECT_EQ(state(0, 2), S::FLAG);
    advance(0.1);
    EXPECT_EQ(results, std::vector<GameResult>{WIN});
}

TEST_F(SheetInput, AfterTheGameTouchesOnlyReachTheHookButRightClicksStillMark) {
    newBoard({"*..", "...", "..."});
    tap(at(0, 2));
    ASSERT_EQ(results, std::vector<GameResult>{FAIL_MINE});
    tap(at(2, 0));
    EXPECT_EQ(touchesAfterOver, 1);
    EXPECT_EQ(state(2, 0), S::NORMAL);
    down(0, at(2, 0));
    advance(0.5);
    up(0, at(2, 0));
    EXPECT_EQ(touchesAfterOver, 2);
    EXPECT_EQ(state(2, 0), S::NORMAL);
    rightClick(at(2, 0));
    EXPECT_EQ(state(2, 0), S::FLAG);
}

TEST_F(SheetInput, InputOutsideTheZonesFrameLeavesTheCellsScrolledThereAlone) {
    // A 30 x 30 board at scale 1 reaches far beyond the frame (y 112 ... 1112):
    // the cells under these points are on the board but out of sight.
    const std::vector<std::string> mines(30, std::string(30, '*'));
    const struct {
        const char* where;
        engine::Vec2 point;
        bool scrolledToTheBottom;
    } outside[] = {{"below the frame", {360, 60}, false}, {"above the frame", {200, 1180}, true}};
    for (const auto& c : outside) {
        SCOPED_TRACE(c.where);
        newBoard(mines);
        if (c.scrolledToTheBottom) {
            zone->jumpToBottom();
        }
        const engine::Vec2 local = sheet()->getCellLayer()->convertToNodeSpace(c.point);
        const int x = int(std::floor(local.x / 64));
        const int y = int(std::floor(local.y / 64));
        ASSERT_TRUE(x >= 0 && x < 30 && y >= 0 && y < 30) << "no hidden cell under the point";

        tap(c.point);
        down(0, c.point);
        advance(0.6);
        up(0, c.point);
        rightClick(c.point);
        EXPECT_EQ(state(x, y), S::NORMAL);
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(presses, 0);
        EXPECT_EQ(releases, 0);
    }
    // Just inside the frame the same input reaches the cell.
    const engine::Vec2 inside(360, 140);
    const engine::Vec2 local = sheet()->getCellLayer()->convertToNodeSpace(inside);
    rightClick(inside);
    EXPECT_EQ(state(int(local.x / 64), int(local.y / 64)), S::FLAG);
}

TEST_F(SheetInput, ZoomRangeFitsTheWholeBoardInTheZone) {
    zone->newGame(30, 30, 10);
    EXPECT_FLOAT_EQ(sheet()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(sheet()->getMinScale(), 720.0f / 1941.0f);
    EXPECT_FLOAT_EQ(sheet()->getMaxScale(), 2.0f);
    EXPECT_EQ(zone->getInnerContainerSize(), engine::Size(1940, 1940));

    zone->newGame(8, 8, 5);
    EXPECT_FLOAT_EQ(sheet()->getMinScale(), 720.0f / 533.0f);
    EXPECT_FLOAT_EQ(sheet()->getScale(), 720.0f / 533.0f);
    EXPECT_EQ(zone->getInnerContainerSize(), play_test::kZoneSize);
    EXPECT_EQ(zone->getDirection(), engine::ScrollDirection::None);
    // The fitted board sits in the middle of the zone.
    const engine::Vec2 centre = sheet()->convertToWorldSpace(sheet()->getContentSize().toVec2() * 0.5f);
    EXPECT_NEAR(centre.x, 360, 0.01);
    EXPECT_NEAR(centre.y, 612, 0.01);
}

}  // namespace
