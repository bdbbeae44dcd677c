// Steps that stay inside the running simple action take a shortcut along
// the known path to it; these cases sit where the shortcut's own
// arithmetic differs from the full walk's unless it is kept exact.

#include <gtest/gtest.h>

#include <vector>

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

// The action manager steps running moves from copies of their paths kept
// beside its list: a stopped or paused move must leave its node alone at
// once, and each copy must stay with its own action when the list closes up.
TEST(SteadyStepTest, StoppedAndPausedMovesStayStillAndTheOthersKeepTheirOwnWhenTheListClosesUp) {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    std::vector<RefPtr<Node>> nodes;
    for (int i = 0; i < 8; ++i) {
        nodes.push_back(Node::create());
        scene->addChild(nodes.back());
        // 1/64 s frames sum exactly: after k frames of moving, node i is at (i + 1) * k / 32.
        nodes.back()->runAction(MoveBy::create(4.0f, Vec2(8.0f * float(i + 1), 0)));
    }
    auto frames = [&](int n) {
        for (int k = 0; k < n; ++k) {
            h.stage().step(1.0f / 64);
        }
    };
    auto expectMoved = [&](const std::vector<int>& framesMoved) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i]->getPositionX(), float(i + 1) * float(framesMoved[i]) / 32) << "node " << i;
        }
    };
    frames(4);
    nodes[0]->stopAllActions();  // one of eight: the list stays as it is
    nodes[7]->pause();
    frames(4);
    expectMoved({4, 8, 8, 8, 8, 8, 8, 4});
    nodes[1]->stopAllActions();
    nodes[2]->stopAllActions();  // three of eight: the list closes up
    nodes[7]->resume();
    frames(4);
    expectMoved({4, 8, 8, 12, 12, 12, 12, 8});
}
