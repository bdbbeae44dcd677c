// Headless pictures of the game screen in both modes, the result dialog after
// a win and a loss, and the restart question, written to
// <build>/screenshots/ for review. Each is checked where a fault would show:
// an open dialog dims the board around its box.

#include <gtest/gtest.h>

#include <filesystem>

#include "dialogs/win_msg_box.h"
#include "dialogs/yes_or_no_msg_box.h"
#include "engine/platform.h"
#include "game_screen/game_scene.h"
#include "harness/screenshot.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "support/dialog_fixture.h"

namespace {

class GameScreenshot : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        useHeadlessScreenshots();
    }
    void TearDown() override {
        Config::gameMode = 0;
        DialogTest::TearDown();
    }
    GameScene* play(int mode, int n) {
        Config::gameMode = mode;
        runBaseScreen();
        engine::Scene* scene = harness.runScene(GameScene::createScene(n));
        return dynamic_cast<GameScene*>(scene->getChildren().front().get());
    }
    // Writes the frame and reads it back.
    engine::Image shoot(const std::string& name) {
        return shootForReview(harness, std::string(KELVARA_BINARY_DIR) + "/screenshots", name);
    }
    // Brightness (0 ... 765) at a design point of a 720 x 1280 screen.
    static int brightness(const engine::Image& image, engine::Vec2 design) {
        const int x = int(design.x * float(image.width) / 720);
        const int y = image.height - 1 - int(design.y * float(image.height) / 1280);
        const uint8_t* p = &image.rgba[size_t((y * image.width + x) * 4)];
        return p[0] + p[1] + p[2];
    }
    // Ends the game on the sheet and lets the end animation run out.
    static void finish(GameScene* game, bool won) {
        GameSheet* sheet = game->getZone()->getSheet();
        for (int y = 0; y < sheet->getRows(); ++y) {
            for (int x = 0; x < sheet->getCols(); ++x) {
                const bool mine = sheet->getData().isMine(x, y);
                if (won && !mine) {
                    sheet->openCell(x, y);
                } else if (!won && mine && !sheet->isGameOver()) {
                    sheet->touchCellEndInDigMode(x, y);
                }
            }
        }
        if (won) {
            sheet->checkWin();
        }
    }
};

TEST_F(GameScreenshot, GameScreenResultsAndRestartQuestion) {
    const engine::Vec2 boardCorner(20, 300);  // on the board, beside any dialog box

    GameScene* endless = play(0, 0);
    harness.advance(1.5);
    const int lit = brightness(shoot("game_endless.png"), boardCorner);
    endless->getZone()->getSheet()->openCell(4, 4);
    finish(endless, true);
    harness.advance(2);
    EXPECT_LT(brightness(shoot("result_endless_win.png"), boardCorner), lit / 2);

    harness.tap(centreOf(endless->getWinMsgBox()->getAgainButton()));
    harness.advance(0.8);
    harness.tap(centreOf(endless->getRestartBtn()));
    harness.advance(1.2);
    EXPECT_FALSE(endless->getRestartGameMsgBox()->isClosed());
    EXPECT_LT(brightness(shoot("restart_question.png"), boardCorner), lit / 2);
    harness.stage().popScene();
    harness.step();

    GameScene* challenge = play(1, 0);
    harness.advance(1.5);
    EXPECT_GT(brightness(shoot("game_challenge.png"), boardCorner), lit / 2);
    finish(challenge, false);
    harness.advance(8);
    EXPECT_LT(brightness(shoot("result_challenge_loss.png"), boardCorner), lit / 2);
}

}  // namespace
