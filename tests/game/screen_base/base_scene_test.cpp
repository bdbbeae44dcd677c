// The screens' base: layout and backgrounds, the back key by exit kind, and
// the saves when a screen is left or the application goes away.

#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/yes_or_no_msg_box.h"
#include "engine/draw_list.h"
#include "engine/sprite.h"
#include "records/save.h"
#include "screen_base/base_scene.h"
#include "support/allocation_counter.h"
#include "support/screens_fixture.h"

namespace {

class BaseSceneTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        useSharedCaches();
    }

    // Runs (or pushes) a scene holding a base screen of exit kind `type`.
    BaseScene* show(int32_t type) {
        engine::RefPtr<engine::Scene> scene = BaseScene::createScene();
        auto* screen = dynamic_cast<BaseScene*>(scene->getChildren().front().get());
        screen->setExitType(type);
        harness.runScene(scene);
        return screen;
    }

    // The background image at local z `z` of the screen (each sits alone in
    // a panel at that z).
    static engine::Sprite* childAtZ(engine::Node* node, int z) {
        for (const auto& child : node->getChildren()) {
            if (child->getLocalZOrder() == z && child->getChildrenCount() == 1) {
                return dynamic_cast<engine::Sprite*>(child->getChildren().front().get());
            }
        }
        return nullptr;
    }

    // The batch of `list` that draws `sprite`'s texture.
    static const engine::DrawBatch* batchDrawing(const engine::DrawList& list, const engine::Sprite* sprite) {
        for (const engine::DrawBatch& batch : list.batches()) {
            if (batch.texture == sprite->getTexture()) {
                return &batch;
            }
        }
        return nullptr;
    }

    static engine::Vec2 worldCentre(engine::Node* node) {
        return node->convertToWorldSpace(
            {node->getContentSize().width / 2, node->getContentSize().height / 2});
    }
};

TEST_F(BaseSceneTest, LiesOneHundredPointsUpOverTheTwoBackgrounds) {
    BaseScene* screen = show(BaseScene::EXIT_ASK_HOST);
    EXPECT_EQ(BaseScene::_vsize, engine::Size(720, 1180));
    EXPECT_EQ(screen->getPosition(), engine::Vec2(0, 100));
    EXPECT_EQ(screen->getExitType(), BaseScene::EXIT_ASK_HOST);

    engine::Sprite* back = childAtZ(screen, -100);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->getContentSize().width * back->getScaleX(), 770, 1e-3);
    EXPECT_NEAR(back->getContentSize().height * back->getScaleY(), 1380, 1e-3);
    EXPECT_EQ(worldCentre(back), engine::Vec2(360, 640));

    engine::Sprite* pattern = childAtZ(screen, -99);
    ASSERT_NE(pattern, nullptr);
    ASSERT_NE(pattern->getTexture(), nullptr);
    EXPECT_EQ(pattern->getTextureRect(), engine::Rect(0, 0, 720, 1280));
    EXPECT_EQ(pattern->getScaleX(), 1.0f);
    EXPECT_EQ(pattern->getOpacity(), 64);
    EXPECT_EQ(pattern->getTexture()->getTexParameters().wrapS, engine::TextureWrap::Repeat);
    EXPECT_EQ(pattern->getTexture()->getTexParameters().wrapT, engine::TextureWrap::Repeat);
    EXPECT_EQ(pattern->getTexture()->getTexParameters().minFilter, engine::TextureFilter::Linear);
    EXPECT_EQ(worldCentre(pattern), engine::Vec2(360, 640));
}

// Pixel bounds (y down) of what a batch of the frame draws.
engine::Rect drawnBounds(const engine::DrawList& list, const engine::DrawBatch& batch) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int i = batch.firstVertex; i < batch.firstVertex + batch.vertexCount; ++i) {
        const engine::Vertex& v = list.vertices()[i];
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

TEST_F(BaseSceneTest, TheBackgroundsAreDrawnWhereTheyArePlaced) {
    BaseScene* screen = show(BaseScene::EXIT_ASK_HOST);
    harness.advance(0.5);  // past the fade-in
    const engine::DrawList& list = harness.drawList();
    const auto batchOf = [&](int z) { return batchDrawing(list, childAtZ(screen, z)); };
    // 360 x 640 pixels: the sky overlaps the frame by 25 x 50 points on each
    // side; the pattern covers it exactly, even though the layer is lifted.
    ASSERT_NE(batchOf(-100), nullptr);
    EXPECT_EQ(drawnBounds(list, *batchOf(-100)), engine::Rect(-12.5f, -25, 385, 690));
    ASSERT_NE(batchOf(-99), nullptr);
    EXPECT_EQ(drawnBounds(list, *batchOf(-99)), engine::Rect(0, 0, 360, 640));
}

TEST_F(BaseSceneTest, BackgroundsCoveredFromAHeightUpAreDrawnOnlyBelowIt) {
    // Covered from 112 points up in the layer (212 on the screen): the sky is
    // clipped there; the pattern at the first edge of its 128-point tiles
    // (counted from the screen's top) at or above it, 256, and no tile above
    // that edge is drawn at all.
    BaseScene* screen = show(BaseScene::EXIT_ASK_HOST);
    screen->showBackgroundOnlyBelow(112);
    harness.advance(0.5);
    const engine::DrawList& list = harness.drawList();
    const auto batchOf = [&](int z) { return batchDrawing(list, childAtZ(screen, z)); };
    const engine::DrawBatch* sky = batchOf(-100);
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sky->clipped);
    EXPECT_EQ(sky->clip, (engine::ClipRect{0, 534, 360, 106}));
    const engine::DrawBatch* pattern = batchOf(-99);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->clip, (engine::ClipRect{0, 512, 360, 128}));
    EXPECT_EQ(drawnBounds(list, *pattern), engine::Rect(0, 512, 360, 128));
}

TEST_F(BaseSceneTest, AScreenAtRestAllocatesNothingPerFrame) {
    if (!allocation_counter::available()) {
        GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
    }
    show(BaseScene::EXIT_ASK_HOST);
    harness.advance(1.0);  // past the fade-in; every array at its working size
    const long before = allocation_counter::count();
    harness.advance(2.0);
    EXPECT_EQ(allocation_counter::count() - before, 0);
    EXPECT_GT(harness.drawList().quadCount(), 50);  // the tiled pattern is drawn
}

TEST_F(BaseSceneTest, BackEscapeAndReturnLeaveAScreenOfKindOneOtherKeysDoNot) {
    show(BaseScene::EXIT_POP);
    const struct {
        engine::KeyCode key;
        bool pops;
    } cases[] = {
        {engine::KeyCode::Back, true},   {engine::KeyCode::Escape, true},     {engine::KeyCode::Return, true},
        {engine::KeyCode::Space, false}, {engine::KeyCode::Backspace, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.key));
        BaseScene* top = show(BaseScene::EXIT_POP);
        ASSERT_EQ(harness.stage().getSceneCount(), 2u);
        harness.key(c.key);
        harness.step();
        EXPECT_EQ(harness.stage().getSceneCount(), c.pops ? 1u : 2u);
        if (!c.pops) {
            EXPECT_EQ(harness.stage().getRunningScene(), top->getScene());
            harness.stage().popScene();
            harness.step();
        }
    }
}

TEST_F(BaseSceneTest, OnlyTheRunningScreenHearsTheBackKey) {
    BaseScene* below = show(BaseScene::EXIT_POP);
    show(BaseScene::EXIT_POP);
    harness.key(engine::KeyCode::Back);
    harness.step();
    EXPECT_EQ(harness.stage().getSceneCount(), 1u);
    EXPECT_EQ(harness.stage().getRunningScene(), below->getScene());
}

TEST_F(BaseSceneTest, TheBackKeyClosesTheFirstOpenDialogBeforeLeaving) {
    show(BaseScene::EXIT_POP);
    BaseScene* screen = show(BaseScene::EXIT_POP);
    // The dialogs are drawn from the atlases.
    Config::loadAllTexture();
    engine::TextureCache::shared().waitForLoader();
    harness.step();
    engine::RefPtr<YesOrNoMsgBox> first = YesOrNoMsgBox::create();
    engine::RefPtr<YesOrNoMsgBox> second = YesOrNoMsgBox::create();
    ASSERT_TRUE(first && second);
    first->setName("first");
    second->setName("second");
    const int dialogZ = first->getLocalZOrder();
    ASSERT_NE(dialogZ, 0);
    screen->addMsgBox(first);
    screen->addMsgBox(second);
    EXPECT_EQ(first->getParent(), screen);
    EXPECT_EQ(first->getLocalZOrder(), dialogZ);  // still above the screen's content
    EXPECT_EQ(screen->getMsgBoxByName("second"), second.get());
    EXPECT_EQ(screen->getMsgBoxByName("Second"), nullptr);
    second->open(false);
    harness.advance(1.0);

    harness.key(engine::KeyCode::Back);
    harness.advance(1.0);
    EXPECT_TRUE(second->isClosed());
    EXPECT_EQ(harness.stage().getSceneCount(), 2u);

    harness.key(engine::KeyCode::Back);
    harness.step();
    EXPECT_EQ(harness.stage().getSceneCount(), 1u);
}

TEST_F(BaseSceneTest, BackOnAScreenOfKindZeroAsksTheHostAndKeepsRunning) {
    show(BaseScene::EXIT_ASK_HOST);
    harness.key(engine::KeyCode::Back);
    harness.step();
    EXPECT_FALSE(harness.stage().hasEnded());
    EXPECT_EQ(harness.stage().getSceneCount(), 1u);
}

TEST_F(BaseSceneTest, LeavingAScreenSavesTheDirtyRecords) {
    show(BaseScene::EXIT_POP);
    Config::gameSaveData.games[2] = 4;
    Config::bGameSaveDirty = true;

    // Covered by another screen: the base screen leaves the running scene.
    harness.runScene(engine::Scene::create());

    EXPECT_FALSE(Config::bGameSaveDirty);
    EXPECT_EQ(savedRecord<GameSaveData>(kGameSaveKey).games[2], 4);
}

TEST_F(BaseSceneTest, TheBackgroundEventSavesThroughTheRunningScreen) {
    show(BaseScene::EXIT_POP);
    Config::bLevelSaveDirty = true;
    Config::levelUnlocked.set(9);
    harness.stage().getEventDispatcher().dispatchCustomEvent("CE_COME_TO_BACKGROUND");
    EXPECT_FALSE(Config::bLevelSaveDirty);
    EXPECT_EQ(savedRecord<CryptoNum>(kLevelUnlockedKey).get(), 9u);
}

}  // namespace
