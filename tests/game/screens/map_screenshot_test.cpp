// Headless pictures of the challenge map at its bottom, middle and top with
// levels won, and with the thumb held, written to <build>/screenshots/ for review. Each is checked
// where a fault would show: a won level's middle star is gold, the next
// level's ring is orange, a locked one grey.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/level_data.h"
#include "engine/platform.h"
#include "harness/screenshot.h"
#include "map_fixture.h"

namespace {

class MapScreenshot : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        useHeadlessScreenshots();
    }
    engine::Image shoot(const std::string& name) {
        return shootForReview(harness, std::string(KELVARA_BINARY_DIR) + "/screenshots", name);
    }
    struct Rgb {
        int r, g, b;
    };
    static Rgb pixel(const engine::Image& image, engine::Vec2 design) {
        const int x = int(design.x * float(image.width) / 720);
        const int y = image.height - 1 - int(design.y * float(image.height) / 1280);
        const uint8_t* p = &image.rgba[size_t((y * image.width + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    // The ring of a level button, below its number.
    engine::Vec2 ring(int level) const { return onScreen(*button(level)) - engine::Vec2(0, 40); }
    void expectLook(const engine::Image& image, int won) {
        // Gold somewhere across the star's middle (its centre carries a highlight).
        const int fast = (won - 1) % 3 == 1 ? won - 2 : won - 1;
        const engine::Vec2 star = onScreen(*button(fast)->getStar(2, false));
        int gold = 0;
        for (float dy : {-6.0f, -3.0f, 0.0f, 3.0f}) {
            const Rgb at = pixel(image, star + engine::Vec2(0, dy));
            gold = std::max(gold, at.r > 200 ? at.r - at.b : 0);
        }
        EXPECT_GT(gold, 80) << "a won level's middle star is gold";
        const Rgb next = pixel(image, ring(won));
        EXPECT_GT(next.r, next.b + 60) << "the next level to play has an orange ring";
        const Rgb locked = pixel(image, ring(won + 1));
        EXPECT_LT(std::abs(locked.r - locked.b), 40) << "a locked level is grey";
    }
};

TEST_F(MapScreenshot, BottomMiddleAndTopWithLevelsWon) {
    const struct {
        const char* file;
        int won;
    } shots[] = {{"map_bottom.png", 9}, {"map_middle.png", 500}, {"map_top.png", 990}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.file);
        Config::levelSaveData.clear();
        winLevels(shot.won, 12);
        // Some slower wins, so that empty stars show too.
        for (LevelSaveData& record : Config::levelSaveData) {
            if (record.level % 3 == 1) {
                record.bestTime = 2.5f * LevelData::getLevel(int(record.level)).seconds;
            }
        }
        openMap();
        harness.advance(6);  // clouds drift in
        expectLook(shoot(shot.file), shot.won);
        harness.stage().popScene();
        harness.step();
    }
}

TEST_F(MapScreenshot, ThumbHeldShowsTheLevelInItsBubble) {
    winLevels(40, 12);
    openMap();
    const engine::Vec2 grip = onScreen(*map->getScrollBar());
    harness.fingerDown(0, grip);
    harness.fingerMove(0, grip + engine::Vec2(0, 300));
    harness.advance(0.3);
    const engine::Image image = shoot("map_thumb.png");
    harness.fingerUp(0, grip + engine::Vec2(0, 300));
    ASSERT_TRUE(map->getTips()->isVisible());
    // The bubble's white body left of the thumb, around the dark text.
    const engine::Vec2 body = onScreen(*map->getTips()) - engine::Vec2(10, 0);
    const Rgb inside = pixel(image, body);
    EXPECT_GT(inside.r + inside.g + inside.b, 600) << "a white bubble";
    EXPECT_EQ(map->getTipsLabel()->getString(),
              std::to_string(
                  LevelScene::tipsLevelForRatio((map->getScrollBar()->getPositionY() - map->getThumbLowY()) /
                                                (map->getThumbHighY() - map->getThumbLowY()))));
}

}  // namespace
