// The steady-state frame allocates nothing: heap allocations are counted
// around two seconds of frames of a busy scene.

#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"
#include "support/allocation_counter.h"

namespace {

using namespace engine;

// Builds a scene of 300 sprites in which half loop a sequence and every fiftieth also has a tilt,
// its own global order, a timer and a touch listener, lets it settle, then counts heap allocations
// over two more seconds.
TEST(SteadyState, StepAllocatesNothing) {
    if (!allocation_counter::available()) {
        GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
    }
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    auto texture = Texture::create(8, 8, std::vector<uint8_t>(8 * 8 * 4, 200));
    for (int i = 0; i < 300; ++i) {
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(float(i % 20) * 36, float(i / 20) * 80);
        if (i % 2 == 0) {
            // A loop lasts 0.6 s, so the counted stretch includes several restarts and calls as
            // well as plain stepping.
            sprite->runAction(RepeatForever::create(Sequence::create(
                MoveBy::create(0.3f, Vec2(10, 0)), MoveBy::create(0.3f, Vec2(-10, 0)), Call::create([] {}))));
        }
        if (i % 50 == 0) {
            sprite->setRotation3D(Vec3(30, 0, 0));
            sprite->setGlobalZOrder(1);
            sprite->schedule([](float) {}, 0.1f, "tick");
            auto listener = TouchListener::create();
            listener->onTouchBegan = [](Touch*) { return true; };
            h.stage().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, sprite);
        }
        // Three local orders are mixed among the siblings, so insertion order isn't drawing order.
        scene->addChild(sprite, i % 3);
    }
    h.advance(2.0);  // warm up: every array reaches its working size

    const long before = allocation_counter::count();
    h.advance(2.0);
    EXPECT_EQ(allocation_counter::count() - before, 0);
    // Guards against a pass for the wrong reason: a scene that drew little would prove nothing.
    EXPECT_GT(h.drawList().quadCount(), 250);
}

}  // namespace
