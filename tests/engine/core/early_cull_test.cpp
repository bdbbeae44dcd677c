// Sprites skipped by the visit while out of view (before their transform is
// built) come back drawn exactly where they belong.

#include <gtest/gtest.h>

#include "engine/draw_list.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"

using namespace engine;

namespace {

// The first quad's bottom-left corner (its first vertex), in pixels.
Vec2 firstCorner(Harness& h) {
    const auto& v = h.drawList().vertices();
    return v.empty() ? Vec2(-1, -1) : Vec2(v[0].x, v[0].y);
}

void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
}

TEST(EarlyCull, ASpriteComingBackIntoViewIsDrawnWhereItsChainPutsIt) {
    Harness h{Size(720, 1280)};  // one pixel per point
    Scene* scene = h.runScene(Scene::create());
    auto parent = Node::create();
    parent->setScale(2);
    parent->setRotation(90);
    scene->addChild(parent);
    auto sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, 10, 10));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(Vec2(0, 1000));  // turned and doubled: 2,000 points right of the parent
    parent->addChild(sprite);

    h.step();
    EXPECT_EQ(h.drawList().quadCount(), 0);
    EXPECT_EQ(h.drawList().culledCount(), 1);

    // The parent moves while the sprite is skipped, then the sprite moves
    // into view: its transform follows both.
    parent->setPosition(Vec2(-2500, 100));
    h.step();
    EXPECT_EQ(h.drawList().quadCount(), 0);
    sprite->setPosition(Vec2(0, 1300));  // 2,600 right of the parent: x = 100
    h.step();
    ASSERT_EQ(h.drawList().quadCount(), 1);
    expectNear(firstCorner(h), Vec2(100, 1280 - 100));

    // Only the parent moves it out and back in.
    parent->setPosition(Vec2(-3000, 100));
    h.step();
    EXPECT_EQ(h.drawList().quadCount(), 0);
    parent->setPosition(Vec2(-2400, 300));
    h.step();
    ASSERT_EQ(h.drawList().quadCount(), 1);
    expectNear(firstCorner(h), Vec2(200, 1280 - 300));
}

}  // namespace
