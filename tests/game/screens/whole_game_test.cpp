// The whole game from the program's start, played as a person would on the
// headless harness with the real atlases and a real SQLite file: a challenge
// level won from the map, an endless medium game won and left through the
// return question, the music switched off; then a second start of the
// program on the same data directory.

#include <gtest/gtest.h>

#include <string>

#include "dialogs/config_msg_box.h"
#include "dialogs/muti_btn_msg_box.h"
#include "dialogs/win_msg_box.h"
#include "dialogs/yes_or_no_msg_box.h"
#include "engine/frame_cache.h"
#include "game_screen/game_scene.h"
#include "minefield/game_cell.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "screens/app_delegate.h"
#include "screens/level_btn.h"
#include "screens/level_scene.h"
#include "screens/main_scene.h"
#include "support/game_launch.h"
#include "support/screens_fixture.h"

namespace {

class WholeGame : public ScreensTest {
protected:
    void TearDown() override {
        AppDelegate::setLaunchObserver({});
        Config::gameMode = 0;
        ScreensTest::TearDown();
    }

    void launch(Harness& h) { launchGame(h, (dir_ / "start.png").string()); }

    template <class T>
    static T* running(Harness& h) {
        engine::Scene* scene = h.stage().getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front().get())
                                                      : nullptr;
    }
    static MainScene* mainMenu(Harness& h) { return runningMainMenu(h); }

    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    static void tapNode(Harness& h, const engine::Node* node, double settle = 1.0) {
        h.tap(centreOf(node));
        h.advance(settle);
    }
    static LevelBtn* levelButton(Harness& h, int level) {
        for (LevelBtn* button : h.findAll<LevelBtn>()) {
            if (button->isVisible() && button->getLevel() == level) {
                return button;
            }
        }
        return nullptr;
    }

    // Pinches the board out until it fits the zone, then taps every closed
    // cell without a mine, as a player who knows the board.
    static void winByTapping(Harness& h, GameScene* game) {
        GameZone* zone = game->getZone();
        GameSheet* sheet = zone->getSheet();
        const engine::Vec2 middle = centreOf(zone);
        for (int k = 0; k < 4 && sheet->getScale() > sheet->getMinScale() + 1e-3f; ++k) {
            h.pinch(middle, 500, 150);
            h.advance(0.5);
        }
        const engine::Vec2 low = zone->convertToWorldSpace(engine::Vec2());
        const engine::Rect frame(low.x, low.y, zone->getContentSize().width, zone->getContentSize().height);
        const auto& mines = sheet->getData()._mineMap;
        for (int y = 0; y < sheet->getRows(); ++y) {
            for (int x = 0; x < sheet->getCols(); ++x) {
                GameCell* cell = sheet->getCell(x, y);
                if (mines[size_t(y * 30 + x)] != -1 && cell->getState() == GameCell::NORMAL) {
                    ASSERT_TRUE(frame.containsPoint(centreOf(cell)))
                        << "cell " << x << ", " << y << " is hidden";
                    h.tap(centreOf(cell));
                    h.advance(0.1);
                }
            }
        }
        h.advance(4);  // the end animation, then the result dialog
    }
};

TEST_F(WholeGame, FromTheMenuThroughAChallengeAnEndlessGameAndTheSettingsToASecondStart) {
    freshProcess();
    {
        Harness h;
        launch(h);
        if (HasFatalFailure()) {
            return;
        }
        MainScene* menu = mainMenu(h);

        // Challenge: the map, level 1 won, back on the map.
        tapNode(h, menu->getMenuBtns()[0]);
        ASSERT_NE(running<LevelScene>(h), nullptr);
        LevelBtn* first = levelButton(h, 0);
        ASSERT_NE(first, nullptr);
        tapNode(h, first->getButton());
        GameScene* level = running<GameScene>(h);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(Config::gameMode, 1);
        winByTapping(h, level);
        if (HasFatalFailure()) {
            return;
        }
        auto* result = dynamic_cast<WinMsgBox*>(level->getMsgBoxByName("WinMsgBox"));
        ASSERT_NE(result, nullptr);
        ASSERT_FALSE(result->isClosed());
        tapNode(h, result->getReturnButton());

        ASSERT_NE(running<LevelScene>(h), nullptr);
        first = levelButton(h, 0);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->getStar(1, false), nullptr);
        EXPECT_TRUE(first->getStar(1, false)->isVisible());
        LevelBtn* second = levelButton(h, 1);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->getButton()->isEnabled());

        // Back to the menu; endless, medium, won, and left through the question.
        h.key(engine::KeyCode::Back);
        h.advance(1.5);
        ASSERT_EQ(mainMenu(h), menu);
        tapNode(h, menu->getMenuBtns()[1]);
        MutiBtnMsgBox* chooser = menu->getDiffcultChooseMsgBox();
        ASSERT_FALSE(chooser->isClosed());
        tapNode(h, chooser->getBox()->getChildByName("BtnMedium"));
        GameScene* endless = running<GameScene>(h);
        ASSERT_NE(endless, nullptr);
        EXPECT_EQ(endless->getZone()->getSheet()->getCols(), 16);
        EXPECT_EQ(endless->getZone()->getSheet()->getRows(), 16);
        winByTapping(h, endless);
        if (HasFatalFailure()) {
            return;
        }
        h.key(engine::KeyCode::Back);  // closes the result dialog
        h.advance(1);
        h.key(engine::KeyCode::Back);  // asks whether to go back to the menu
        h.advance(1);
        auto* question = dynamic_cast<YesOrNoMsgBox*>(endless->getMsgBoxByName("ExitMsgBox"));
        ASSERT_NE(question, nullptr);
        ASSERT_FALSE(question->isClosed());
        tapNode(h, question->getYesButton(), 1.5);
        ASSERT_EQ(mainMenu(h), menu);

        // Settings: music off.
        tapNode(h, menu->getMenuBtns()[2]);
        ConfigMsgBox* settings = menu->getConfigMsgBox();
        ASSERT_FALSE(settings->isClosed());
        ASSERT_TRUE(settings->getMusicSwitch()->getState());
        tapNode(h, settings->getMusicSwitch());
        EXPECT_FALSE(settings->getMusicSwitch()->getState());
        h.key(engine::KeyCode::Back);
        h.advance(1);
        EXPECT_TRUE(settings->isClosed());
    }
    // The program's orderly end saves what is left.
    ASSERT_TRUE(AppDelegate::finish());

    freshProcess();
    {
        Harness h;
        launch(h);
        if (HasFatalFailure()) {
            return;
        }
        MainScene* menu = mainMenu(h);
        EXPECT_EQ(Config::gameSaveData.games[1], 1);
        EXPECT_EQ(Config::gameSaveData.wins[1], 1);
        EXPECT_LT(Config::gameSaveData.bestTime[1], float(kNoBestTime));

        tapNode(h, menu->getMenuBtns()[2]);
        EXPECT_FALSE(menu->getConfigMsgBox()->getMusicSwitch()->getState());
        h.key(engine::KeyCode::Back);
        h.advance(1);

        tapNode(h, menu->getMenuBtns()[0]);
        ASSERT_NE(running<LevelScene>(h), nullptr);
        LevelBtn* second = levelButton(h, 1);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->getButton()->isEnabled());
        LevelBtn* third = levelButton(h, 2);
        ASSERT_NE(third, nullptr);
        EXPECT_FALSE(third->getButton()->isEnabled());
    }
    ASSERT_TRUE(AppDelegate::finish());
}

}  // namespace
