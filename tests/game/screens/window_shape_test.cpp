// Screens turned with the phone: a game under way, an open dialog, the map
// and the menu, each laid out again for the new shape, against the same
// screen made at that shape, with the game's and the map's state kept.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include "dialogs/yes_or_no_msg_box.h"
#include "game_screen/game_scene.h"
#include "map_fixture.h"
#include "minefield/game_cell.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "screens/main_scene.h"
#include "widgets/rotate_sprite.h"

namespace {

// Frames in pixels: a phone in portrait (720 x 1559 points), the page's
// portrait box on that phone turned (720 x 1283), and a short window whose
// dialogs must shrink to fit (720 x 380).
const engine::Size kPortrait{390, 844};
const engine::Size kTurned{219, 390};
const engine::Size kShort{720, 380};

// Where one node of a screen stands.
struct Placed {
    std::string path;  // types and places among siblings from the root
    engine::Vec2 world;
    engine::Size size;
    // The node's own scale, not multiplied by its ancestors'. An ancestor's scale still shows in
    // `world`, which is taken through the whole chain of parents.
    engine::Vec2 scale;
    bool visible = false;
};

// Every node below `root`, parents first. Labels give no size (a clock's
// text differs with the time), drifting clouds (placed at random) nothing.
void collect(const engine::Node& node, const std::string& path, std::vector<Placed>& out) {
    // Returning before the push leaves out the cloud's whole subtree too. The cloud still uses up
    // a number in its parent's count, so the paths of the siblings after it depend on how many
    // clouds stand before them.
    if (node.isScheduled("cloudFlow")) {
        return;
    }
    const bool label = dynamic_cast<const engine::Label*>(&node) != nullptr;
    // The anchor point is the one recorded, so a label whose text has another width still compares
    // by where it is pinned.
    out.push_back({path,
                   node.convertToWorldSpace(node.getAnchorPointInPoints()),
                   label ? engine::Size() : node.getContentSize(),
                   {node.getScaleX(), node.getScaleY()},
                   node.isVisible()});
    int i = 0;
    for (const engine::RefPtr<engine::Node>& child : node.getChildren()) {
        // Type and sibling number together make the path, so a child of another type, or one in
        // another place among its siblings, differs even where it stands on the same spot.
        collect(*child, path + "/" + typeid(*child).name() + "#" + std::to_string(i++), out);
    }
}

// The first difference between the two screens' layouts, or "".
std::string firstDifference(const engine::Node& laidOutAgain, const engine::Node& made) {
    std::vector<Placed> a, b;
    collect(laidOutAgain, "", a);
    collect(made, "", b);
    // Checked first because the loop below indexes both lists by the length of `a`. With equal
    // counts, entry i of each list is meant to be the same node, which the path comparison then
    // confirms.
    if (a.size() != b.size()) {
        return "node counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    }
    // A hundredth of a point absorbs float rounding, since the two layouts may reach the same
    // place through different sums.
    auto near = [](float x, float y) { return std::fabs(x - y) < 0.01f; };
    for (size_t i = 0; i < a.size(); ++i) {
        const Placed& p = a[i];
        const Placed& q = b[i];
        // Parents come before children in the lists, so when a container has moved, the container
        // is reported and not one of the many nodes it carried along.
        if (p.path != q.path || !near(p.world.x, q.world.x) || !near(p.world.y, q.world.y) ||
            !near(p.size.width, q.size.width) || !near(p.size.height, q.size.height) ||
            !near(p.scale.x, q.scale.x) || !near(p.scale.y, q.scale.y) || p.visible != q.visible) {
            char text[512];
            // snprintf cuts a very long path at the buffer's end and still terminates the text.
            std::snprintf(text, sizeof text,
                          "%s: at (%g, %g) %g x %g scale %g %s, made there (%g, %g) %g x %g scale %g %s",
                          p.path.c_str(), double(p.world.x), double(p.world.y), double(p.size.width),
                          double(p.size.height), double(p.scale.x), p.visible ? "shown" : "hidden",
                          double(q.world.x), double(q.world.y), double(q.size.width), double(q.size.height),
                          double(q.scale.x), q.visible ? "shown" : "hidden");
            return text;
        }
    }
    return "";
}

class WindowShapeTest : public MapTest {
protected:
    void TearDown() override {
        // gLevel outlives a single test, so it is put back here as the base class does with the
        // game mode.
        gLevel = 0;
        MapTest::TearDown();
    }

    // A challenge level (the same deal every time) pushed over a base screen.
    GameScene* pushLevel(int level) {
        // Set before createScene, so that the scene is built with challenge mode already chosen.
        Config::gameMode = 1;
        engine::Scene* scene = harness.runScene(GameScene::createScene(level));
        harness.advance(0.5);
        return dynamic_cast<GameScene*>(scene->getChildren().front().get());
    }
    // The same moves on any game of the level: a cell dug, a mine flagged
    // (its flag flies in), the restart question opening.
    void play(GameScene* game) {
        // Both cells are found by scanning the board, so two games with the same deal get
        // identical moves without any coordinates written down here.
        GameSheet* sheet = game->getZone()->getSheet();
        sheet->touchCellEndInDigMode(firstCell(sheet, false).x, firstCell(sheet, false).y);
        sheet->touchCellHoldEnd(firstCell(sheet, true).x, firstCell(sheet, true).y);
        harness.advance(1);
        game->getRestartGameMsgBox()->open(true);
        // One step only: the question is still opening when this returns, so a caller can change
        // the window in the middle of it or advance until it rests.
        harness.step();
    }
    // Scans row by row from y = 0, left to right, and returns the first cell whose mine state
    // equals `mine`. If there is none, the answer is (0, 0), the same as a real find in that
    // corner.
    static Coord firstCell(const GameSheet* sheet, bool mine) {
        for (int y = 0; y < sheet->getRows(); ++y) {
            for (int x = 0; x < sheet->getCols(); ++x) {
                if (sheet->getData().isMine(x, y) == mine) {
                    return {x, y};
                }
            }
        }
        return {0, 0};
    }
    // A copy by value, in the order of the cell list, so a snapshot taken before a turn does not
    // follow later changes on the board.
    static std::vector<int> cellStates(const GameSheet* sheet) {
        std::vector<int> states;
        for (const GameCell* cell : sheet->getCellList()) {
            states.push_back(int(cell->getState()));
        }
        return states;
    }
};

TEST_F(WindowShapeTest, AGameTurnedMidDialogKeepsItsPlayAndLaysOutAsOneMadeAtEachShape) {
    harness.stage().setFrameSize(kPortrait);
    runBaseScreen();
    GameScene* game = pushLevel(20);
    play(game);
    GameSheet* sheet = game->getZone()->getSheet();
    const std::vector<int> states = cellStates(sheet);
    const float zoom = sheet->getScaleX();
    // The same game goes through all four shapes in turn, so whatever an earlier turn left behind
    // would show in a later round. The last shape repeats the first, but is reached from portrait
    // after the short window.
    for (const engine::Size frame : {kTurned, kShort, kPortrait, kTurned}) {
        SCOPED_TRACE(std::to_string(int(frame.width)) + " x " + std::to_string(int(frame.height)));
        // Read before the turn: a clock started afresh by the new layout would stand higher than
        // this value and fail the check below.
        const double clock = game->getZone()->getSecond();
        harness.stage().setFrameSize(frame);
        harness.advance(1);  // the question's flip, begun at the old shape, ends at the new
        EXPECT_EQ(game->getZone()->getSheet(), sheet) << "the same board";
        EXPECT_EQ(cellStates(sheet), states) << "its cells and marks";
        EXPECT_FLOAT_EQ(sheet->getScaleX(), zoom) << "its zoom";
        EXPECT_LT(game->getZone()->getSecond(), clock) << "its clock counts on down";
        EXPECT_FALSE(game->getRestartGameMsgBox()->isClosed());

        // The reference game is pushed over the turned one and given the same moves. The extra
        // second lets its question finish opening, so both dialogs are at rest when compared.
        GameScene* made = pushLevel(20);
        play(made);
        harness.advance(1);
        EXPECT_EQ(firstDifference(*game, *made), "");
        // Takes the reference game off again, so that the next round turns the original one as the
        // running scene.
        harness.stage().popScene();
        harness.advance(0.5);
    }
}

TEST_F(WindowShapeTest, ABoardLargerThanTheZoneKeepsTheCellAtTheMiddleOfItsFrame) {
    harness.stage().setFrameSize(kPortrait);
    runBaseScreen();
    Config::gameMode = 0;
    engine::Scene* scene = harness.runScene(GameScene::createScene(2));  // 22 x 22 at zoom 1
    auto* game = dynamic_cast<GameScene*>(scene->getChildren().front().get());
    harness.advance(0.5);
    GameZone* zone = game->getZone();
    zone->getInnerContainer()->setPosition(-300, -200);
    // `before` is measured after this call, so the test relies on where the board really came to
    // stand and not on the raw -300, -200.
    zone->adjustInnerPosition();
    // The middle of the frame in the board's own space. Scroll and zoom are taken out by the
    // conversion, so an equal result before and after a turn means the same point of the same cell
    // is in the middle. The frame size is read anew at each call because the turn changes it.
    auto middle = [&] {
        const engine::Size frame = zone->getContentSize();
        return zone->getSheet()->convertToNodeSpace(
            zone->convertToWorldSpace(engine::Vec2(frame.width / 2, frame.height / 2)));
    };
    const engine::Vec2 before = middle();
    harness.stage().setFrameSize(kTurned);
    harness.step();
    EXPECT_NEAR(middle().x, before.x, 0.01f);
    EXPECT_NEAR(middle().y, before.y, 0.01f);
    EXPECT_FLOAT_EQ(zone->getSheet()->getScaleX(), 1.0f);
    harness.stage().setFrameSize(kPortrait);
    harness.step();
    EXPECT_NEAR(middle().y, before.y, 0.01f) << "and back";
}

TEST_F(WindowShapeTest, AShortWindowShrinksAnOpenDialogAndATallOneGivesItItsSizeBack) {
    BaseScene* screen = runBaseScreen();
    YesOrNoMsgBox* question = screen->getExitMsgBox();
    question->open(false);
    harness.stage().setFrameSize(kShort);
    harness.step();
    EXPECT_LT(question->getBox()->getScale(), 1.0f);
    // The frame is already 720 wide, so points equal pixels here and the background must cover 720
    // x 380.
    EXPECT_EQ(question->getBackground()->getContentSize(), engine::Size(720, 380));
    // 360 pixels become 720 points, a factor of 2, so the height is 640 * 2 = 1280. The box then
    // stands at x = 720 / 2 = 360 and y = 1280 / 2 - 50 = 590.
    harness.stage().setFrameSize({360, 640});
    harness.step();
    EXPECT_FLOAT_EQ(question->getBox()->getScale(), 1.0f);
    EXPECT_EQ(question->getBox()->getPosition(), engine::Vec2(360, 590));
    EXPECT_EQ(question->getBackground()->getContentSize(), engine::Size(720, 1280));
}

TEST_F(WindowShapeTest, TheMapKeepsItsScrollAndASlideUnderWayEndsWhereItWasGoing) {
    winLevels(300);
    harness.stage().setFrameSize(kPortrait);
    runBaseScreen();
    Config::gameMode = 1;
    // Built by hand because openMap() advances half a second, which would let the slide finish
    // before the window turns.
    engine::Scene* scene = harness.runScene(LevelScene::createScene());
    map = dynamic_cast<LevelScene*>(scene->getChildren().front().get());
    harness.step();  // the entry's slide to the frontier is under way
    // `map` is pointed at other maps further down, since the fixture's helpers act on it. This
    // keeps hold of the one under test.
    LevelScene* turned = map;

    auto compare = [&](LevelScene* made) {
        EXPECT_EQ(firstDifference(*turned->getHead(), *made->getHead()), "");
        EXPECT_FLOAT_EQ(turned->getBottomY(), made->getBottomY());
        EXPECT_FLOAT_EQ(turned->getThumbHighY(), made->getThumbHighY());
        EXPECT_FLOAT_EQ(turned->getUnlockRatio(), made->getUnlockRatio());
        EXPECT_EQ(turned->getUnlockMarker()->getPosition(), made->getUnlockMarker()->getPosition());
        EXPECT_NEAR(turned->getLevelNode()->getPositionY(), made->getLevelNode()->getPositionY(), 0.01f);
        EXPECT_NEAR(turned->getScrollBar()->getPositionY(), made->getScrollBar()->getPositionY(), 0.01f);
        std::vector<std::string> shown, shownMade;
        for (auto [mine, list] : {std::pair{turned, &shown}, std::pair{made, &shownMade}}) {
            for (const Bezier* band : mine->getBandPool()) {
                if (band->isVisible()) {
                    const engine::Vec2 at = band->convertToWorldSpace({0, 0});
                    list->push_back(std::to_string(band->getIndex()) + " at " + std::to_string(at.y));
                }
            }
            // The order of the pool is no part of the layout: two maps that scrolled differently
            // may use different bands for the same index. Sorting both lists leaves only which
            // indices are shown and at what height.
            std::sort(list->begin(), list->end());
        }
        EXPECT_EQ(shown, shownMade);
    };
    // Pushes a fresh map over the turned one and leaves `map` on it, so that scrollTo moves the
    // fresh one. A negative ratio keeps it at the unlock frontier. The caller must pop the scene
    // afterwards.
    auto madeAtThisShape = [&](float ratio) {
        engine::Scene* fresh = harness.runScene(LevelScene::createScene());
        map = dynamic_cast<LevelScene*>(fresh->getChildren().front().get());
        harness.advance(0.5);
        if (ratio >= 0) {
            scrollTo(ratio);
        }
        return map;
    };

    harness.stage().setFrameSize(kTurned);
    harness.step();
    // Read after the turn, so the expected position comes from the new shape's own figures. A
    // single step has passed since then, so the slide must already be at its end.
    const float frontier = turned->getUnlockRatio();
    EXPECT_NEAR(turned->getLevelNode()->getPositionY(), turned->getLevelNodePosByRatio(frontier).y, 0.01f);
    compare(madeAtThisShape(-1));
    harness.stage().popScene();
    harness.advance(0.5);

    // Every entry slides to the frontier; from elsewhere on the map, the
    // scroll ratio stays.
    for (const engine::Size frame : {kPortrait, kTurned}) {
        // The last comparison left `map` on a map that has since been popped, so it must point
        // back before scrollTo is called.
        map = turned;
        // Scrolled while the old shape still holds; the turn that follows has to carry the ratio
        // over, not the column's y.
        scrollTo(0.3f);
        harness.stage().setFrameSize(frame);
        harness.step();
        compare(madeAtThisShape(0.3f));
        harness.stage().popScene();
        harness.advance(0.5);
    }
}

TEST_F(WindowShapeTest, TheMenuTurnedWhileItsTitleDropsStandsAsOneMadeAtTheNewShape) {
    for (LoadTextureInfo& info : Config::textureList) {
        info.loaded = true;
    }
    MainScene::resetProcessState();
    harness.stage().setFrameSize(kPortrait);
    engine::Scene* scene = harness.runScene(MainScene::createScene());
    auto* turned = dynamic_cast<MainScene*>(scene->getChildren().front().get());
    harness.advance(0.3);  // letters still dropping, buttons still flying in
    harness.stage().setFrameSize(kTurned);
    // Just one step after the turn, so the letters and buttons cannot reach their places by
    // playing out the rest of their animations.
    harness.step();
    engine::Scene* fresh = harness.runScene(MainScene::createScene());
    auto* made = dynamic_cast<MainScene*>(fresh->getChildren().front().get());
    harness.advance(3);

    // Asserted, not merely expected, because the loop indexes the turned menu's letters by the
    // fresh menu's count.
    ASSERT_EQ(turned->getTitleLetters().size(), made->getTitleLetters().size());
    for (size_t i = 0; i < made->getTitleLetters().size(); ++i) {
        EXPECT_EQ(turned->getTitleLetters()[i]->getPosition(), made->getTitleLetters()[i]->getPosition())
            << i;
        EXPECT_TRUE(turned->getTitleLetters()[i]->isRotating()) << "landed, swinging to rest";
    }
    EXPECT_TRUE(turned->getTitleTouchListener()->isEnabled());
    ASSERT_EQ(turned->getMenuBtns().size(), made->getMenuBtns().size());
    for (size_t i = 0; i < made->getMenuBtns().size(); ++i) {
        EXPECT_EQ(turned->getMenuBtns()[i]->getPosition(), made->getMenuBtns()[i]->getPosition()) << i;
    }
}

}  // namespace
