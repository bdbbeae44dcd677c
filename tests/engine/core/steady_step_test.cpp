// Steps that stay inside the running simple action take a shortcut along
// the known path to it; these cases sit where the shortcut's own
// arithmetic differs from the full walk's unless it is kept exact.

#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/scene.h"
#include "harness/harness.h"

using namespace engine;

TEST(SteadyStepTest, ARunThatEndedAHairEarlyStartsAtItsStartInAStepOfNoTime) {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(10, 0))));
    // 0.5 + 0.499996 s: the run ends within the epsilon, and the next run's
    // time starts a little under 0, where the repeat holds it at 0.
    h.stage().step(0.5f);
    h.stage().step(0.499996f);
    ASSERT_EQ(node->getPositionX(), 10.0f);
    for (int i = 0; i < 2; ++i) {
        h.stage().step(0.0f);
        EXPECT_EQ(node->getPositionX(), 10.0f) << "step " << i;
    }
}
