// Headless screenshots of the board with the real atlases: a 16 x 16 game in
// progress and a loss reveal, written to <build>/screenshots/ for review and
// checked at a few pixels.

#include <gtest/gtest.h>

#include <filesystem>

#include "backends/platforms.h"
#include "engine/files.h"
#include "harness/screenshot.h"
#include "support/play_fixture.h"

namespace {

using S = GameCell::State;

class BoardScreenshot : public play_test::PlayFixture {
protected:
    BoardScreenshot() : PlayFixture({720, 1280}) {}

    void SetUp() override {
        const std::filesystem::path root = KELVARA_BINARY_DIR;
        if (!std::filesystem::exists(root / "res" / "plist" / "kelv1_atlas_0.plist")) {
            GTEST_SKIP() << "no built atlases under " << (root / "res") << " (build the assets target)";
        }
        ASSERT_TRUE(engine::installHeadlessPlatform());
        engine::Files::shared().setAssetRoot(root.string());
        engine::Files::shared().addSearchPath("res");
        for (int i = 0; i < 7; ++i) {
            ASSERT_TRUE(engine::FrameCache::shared().addSpriteFramesWithFile("plist/kelv1_atlas_" +
                                                                             std::to_string(i) + ".plist"));
        }
        useHeadlessScreenshots();
        std::filesystem::create_directories(root / "screenshots");
    }

    // Takes the screenshot and reads it back.
    engine::Image shoot(const std::string& name) {
        const std::string path = std::string(KELVARA_BINARY_DIR) + "/screenshots/" + name;
        engine::Image image;
        std::string error;
        EXPECT_TRUE(takeScreenshot(harness, path, image, error)) << error;
        return image;
    }
    // The colour at the centre of cell (x, y), as 0xRRGGBB.
    static uint32_t colourAt(const engine::Image& image, engine::Vec2 design) {
        const int px = int(design.x);
        const int py = image.height - 1 - int(design.y);
        const uint8_t* p = &image.rgba[size_t((py * image.width + px) * 4)];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

TEST_F(BoardScreenshot, GameInProgressAndLossReveal) {
    srand48(11);
    zone->newGame(16, 16, 40);
    // Open a few regions by tapping blank cells, then flag a few mines next to them.
    const GameData& data = sheet()->getData();
    int opened = 0;
    for (int y = 2; y < 14 && opened < 3; y += 4) {
        for (int x = 2; x < 14 && opened < 3; ++x) {
            if (data.valueAt(x, y) == 0 && state(x, y) == S::NORMAL) {
                tap(at(x, y));
                advance(0.5);
                ++opened;
            }
        }
    }
    int flags = 0;
    for (int y = 0; y < 16 && flags < 4; ++y) {
        for (int x = 0; x < 16 && flags < 4; ++x) {
            bool nextToOpen = false;
            data.visitCellAround(x, y, [&](int nx, int ny) { nextToOpen |= state(nx, ny) == S::OPEN; });
            if (data.isMine(x, y) && nextToOpen) {
                rightClick(at(x, y));
                ++flags;
            }
        }
    }
    advance(1.0);
    ASSERT_GT(opened, 0);
    ASSERT_TRUE(results.empty());

    engine::Vec2 closed, open;
    for (const GameCell* c : sheet()->getCellList()) {
        const engine::Vec2 centre = c->convertToWorldSpace(c->getContentSize().toVec2() * 0.5f);
        const bool inFrame = engine::Rect(0, 112, 720, 1000).containsPoint(centre);
        if (inFrame && c->getState() == S::NORMAL) {
            closed = centre;
        } else if (inFrame && c->getState() == S::OPEN) {
            open = centre;
        }
    }
    const engine::Image midGame = shoot("board_mid_game.png");
    ASSERT_EQ(midGame.width, 720);
    EXPECT_NE(colourAt(midGame, closed), colourAt(midGame, open));

    // Lose on a closed mine and catch the reveal while mines go off.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (results.empty() && data.isMine(x, y) && state(x, y) == S::NORMAL) {
                tap(at(x, y));
            }
        }
    }
    ASSERT_EQ(results, std::vector<GameResult>{FAIL_MINE});
    advance(0.85);
    const engine::Image reveal = shoot("board_loss_reveal.png");
    EXPECT_EQ(reveal.height, 1280);
}

}  // namespace
