// The swinging sprite on a running stage: its fixed time step, the swing
// from the title's drop angle, a sprite spun by whole turns, and stopping.

#include "widgets/rotate_sprite.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene.h"
#include "harness/harness.h"

namespace {

class RotateSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        engine::RefPtr<RotateSprite> made = RotateSprite::create();
        sprite = made.get();
        scene->addChild(made);
        harness.runScene(scene);
    }

    struct Swing {
        int frames = 0;
        float lowest = 0;
        float highest = 0;
    };
    // Frames of `dt` seconds until the swing has stopped (at most `limit`),
    // with the lowest and highest angle shown on the way.
    Swing swing(double dt, int limit = 10000) {
        Swing seen{0, sprite->getRotation(), sprite->getRotation()};
        while (sprite->isRotating() && seen.frames < limit) {
            harness.stage().step(dt);
            ++seen.frames;
            seen.lowest = std::min(seen.lowest, sprite->getRotation());
            seen.highest = std::max(seen.highest, sprite->getRotation());
        }
        return seen;
    }

    Harness harness;
    RotateSprite* sprite = nullptr;
};

TEST_F(RotateSpriteTest, StepsByTheAnimationIntervalWhateverTheMeasuredFrameTime) {
    struct Case {
        double interval;
        double dt;
        int frames;
    };
    // The swing from the title's drop angle takes 617 frames at 1/60 s
    // whether frames really come at 30, 60 or 120 per second; only the
    // nominal interval changes its length.
    const Case cases[] = {{1 / 60.0, 1 / 30.0, 617},
                          {1 / 60.0, 1 / 60.0, 617},
                          {1 / 60.0, 1 / 120.0, 617},
                          {1 / 120.0, 1 / 60.0, 1192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interval " << c.interval << ", dt " << c.dt);
        harness.stage().setAnimationInterval(c.interval);
        sprite->setRotation(120);
        sprite->rotateTo(16.8f);
        EXPECT_EQ(swing(c.dt).frames, c.frames);
        EXPECT_EQ(sprite->getRotation(), 16.8f);
    }
}

TEST_F(RotateSpriteTest, FromTheDropAngleItOvershootsTheTargetAndSettlesExactlyOnIt) {
    sprite->setRotation(120);
    sprite->rotateTo(16.8f);
    EXPECT_FLOAT_EQ(sprite->getAngularSpeed(), -68.8f);
    EXPECT_TRUE(sprite->isRotating());

    const Swing seen = swing(1 / 60.0);

    EXPECT_LT(seen.lowest, 16.8f - 60);  // swung well past the target
    EXPECT_FALSE(sprite->isRotating());
    EXPECT_EQ(sprite->getRotation(), 16.8f);
    harness.stage().step(1 / 60.0);
    EXPECT_EQ(sprite->getRotation(), 16.8f);  // nothing moves it afterwards
}

TEST_F(RotateSpriteTest, SpunFarItSwingsThroughWholeTurnsAndShowsTheTargetItself) {
    // rotateTo starts this swing at (16.8 + 600) / 1.5 = 411.2 degrees per
    // second, which carries it several turns clockwise before the friction
    // wins; it comes to rest a whole number of turns from 16.8 and then
    // shows 16.8 exactly.
    sprite->setRotation(-600);
    sprite->rotateTo(16.8f);
    EXPECT_FLOAT_EQ(sprite->getAngularSpeed(), 411.2f);

    const Swing seen = swing(1 / 60.0);

    EXPECT_GT(seen.highest, 16.8f + 3 * 360);
    EXPECT_FALSE(sprite->isRotating());
    EXPECT_EQ(sprite->getRotation(), 16.8f);
}

TEST_F(RotateSpriteTest, AtRestOnTheTargetItStopsOnTheFirstStep) {
    sprite->setRotation(16.8f);
    sprite->rotateTo(16.8f);
    EXPECT_EQ(swing(1 / 60.0).frames, 1);
    EXPECT_EQ(sprite->getRotation(), 16.8f);
}

TEST_F(RotateSpriteTest, StoppingHoldsTheAngleAndASecondSwingStartsFromThere) {
    sprite->setRotation(120);
    sprite->rotateTo(16.8f);
    harness.advance(0.5);
    sprite->stopRotate();
    const float held = sprite->getRotation();
    ASSERT_LT(held, 120.0f);

    harness.advance(1);
    EXPECT_FALSE(sprite->isRotating());
    EXPECT_EQ(sprite->getRotation(), held);

    sprite->rotateTo(-30);
    EXPECT_FLOAT_EQ(sprite->getAngularSpeed(), (-30 - held) / 1.5f);
    swing(1 / 60.0);
    EXPECT_EQ(sprite->getRotation(), -30.0f);
}

}  // namespace
