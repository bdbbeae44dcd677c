// The action manager's bookkeeping per node: lookups and stops that touch
// one node's actions only, and actions started again once they ended.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/actions.h"
#include "engine/scene.h"
#include "harness/harness.h"

using namespace engine;

namespace {

struct ManagerFixture : ::testing::Test {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    std::vector<std::string> calls;

    RefPtr<Node> addNode() {
        RefPtr<Node> node = Node::create();
        scene->addChild(node);
        return node;
    }
    // An endless action that logs `name` every step.
    RefPtr<Action> logger(const std::string& name, int tag) {
        struct Logger : Action {
            std::string name;
            std::vector<std::string>* log = nullptr;
            void step(float) override { log->push_back(name); }
            bool isDone() const override { return false; }
        };
        auto action = makeRef<Logger>();
        action->name = name;
        action->log = &calls;
        action->setTag(tag);
        return action;
    }
};

TEST_F(ManagerFixture, StoppingOneNodesActionsKeepsEveryOtherActionInStartOrder) {
    RefPtr<Node> a = addNode(), b = addNode();
    a->runAction(logger("a1", 1));
    b->runAction(logger("b1", 1));
    Action* a2 = a->runAction(logger("a2", 2));
    b->runAction(logger("b2", 2));
    Action* a3 = a->runAction(logger("a3", 2));
    h.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "b2", "a3"}));

    // The first of a node's actions with the tag; the other node's alike
    // tags are not touched.
    EXPECT_EQ(a->getActionByTag(2), a2);
    a->stopActionByTag(2);
    EXPECT_EQ(a->getActionByTag(2), a3);
    EXPECT_EQ(a->getNumberOfRunningActions(), 2u);
    calls.clear();
    h.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2", "a3"}));

    a->stopAllActions();
    EXPECT_EQ(a->getActionByTag(1), nullptr);
    calls.clear();
    h.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(h.stage().getActionManager().size(), 2u);
}

TEST_F(ManagerFixture, AStoppingActionMayStopAndStartOthersOnTheSameNode) {
    // Tearing a node down while one of its actions starts a replacement in
    // its own stop: the replacement is stopped too, nothing runs after.
    RefPtr<Node> node = addNode();
    struct Restarting : Action {
        Node* node = nullptr;
        std::vector<std::string>* calls = nullptr;
        void step(float) override {}
        bool isDone() const override { return false; }
        void stop() override {
            Action::stop();
            calls->push_back("stopped");
            if (node) {
                Node* n = std::exchange(node, nullptr);
                n->runAction(Sequence::create(Delay::create(0.01f),
                                              Call::create([this] { calls->push_back("replacement ran"); })));
            }
        }
    };
    auto restarting = makeRef<Restarting>();
    restarting->node = node.get();
    restarting->calls = &calls;
    node->runAction(restarting);
    node->runAction(logger("other", 1));
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    for (int i = 0; i < 5; ++i) {
        h.step();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"stopped"}));
}

TEST_F(ManagerFixture, AnActionThatEndedOrWasStoppedStartsAfreshWhenRunAgain) {
    RefPtr<Node> first = addNode(), second = addNode();
    int calls = 0;
    RefPtr<Action> move =
        Sequence::create(MoveBy::create(0.05f, Vec2(30, 0)), Call::create([&] { ++calls; }));
    first->runAction(move);
    for (int i = 0; i < 5; ++i) {
        h.step();
    }
    EXPECT_EQ(first->getPosition(), Vec2(30, 0));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(move->getTarget(), nullptr);

    // Again, on another node, stopped half way, then once more to the end.
    second->runAction(move);
    h.step();
    second->stopAllActions();
    const Vec2 halfWay = second->getPosition();
    EXPECT_GT(halfWay.x, 0);
    EXPECT_LT(halfWay.x, 30);
    second->runAction(move);
    for (int i = 0; i < 5; ++i) {
        h.step();
    }
    EXPECT_EQ(second->getPosition(), halfWay + Vec2(30, 0));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(first->getPosition(), Vec2(30, 0));
}

}  // namespace
