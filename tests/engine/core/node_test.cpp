// The scene graph: ownership, coordinate conversion, lifecycle and the
// stage's design resolution.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"

using namespace engine;

namespace {

// Builds small node trees on a Harness, which owns a stage and steps its frames, and checks the
// tree before and after each change. Frames pass only when a test calls step or advance, so
// assertions on either side of such a call look at different moments: a pushed scene, for example,
// is not running until the next step. Two node subclasses make hidden events visible, one by
// counting live objects and one by logging size changes. Positions that went through float
// arithmetic are compared within 0.001, since rotation leaves small rounding errors.
void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Counts constructions and destructions; init fails on request.
class Probe : public Node {
public:
    // Shared by every Probe in the process, so each test must let all its probes die, or the
    // absolute counts checked later would be off.
    static inline int alive = 0;
    static RefPtr<Probe> create(bool ok) { return createHelper<Probe>(ok); }
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    using Node::init;
    // The base init runs before the flag is looked at, so a refused probe has already been through
    // Node's own setup when it is destroyed.
    bool init(bool ok) { return Node::init() && ok; }
};

TEST(Ownership, CreateHandsBackAnOwnedObjectOrDestroysAHalfMadeOne) {
    Harness h;
    EXPECT_EQ(Probe::create(false), nullptr);
    EXPECT_EQ(Probe::alive, 0);
    {
        auto parent = Node::create();
        // The temporary pointer from create is gone at the end of this statement, which leaves the
        // parent as sole owner. A named variable here would keep the probe alive past
        // removeAllChildren.
        parent->addChild(Probe::create(true));
        EXPECT_EQ(Probe::alive, 1);
        parent->removeAllChildren();
        EXPECT_EQ(Probe::alive, 0) << "the parent held the only reference";
        parent->addChild(Probe::create(true));
    }
    EXPECT_EQ(Probe::alive, 0) << "children die with their parent";
}

TEST(Ownership, AChildWithAParentIsRefused) {
    Harness h;
    auto a = Node::create(), b = Node::create(), child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // A node as its own child is the shortest loop; the next call tries a loop of two. Both are
    // refused without touching the tree, so a still has just the one child added at the start.
    a->addChild(a);
    child->addChild(a);  // would close a loop
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(child->getChildrenCount(), 0u);
    EXPECT_EQ(a->runAction(nullptr), nullptr);
    auto move = MoveTo::create(1, Vec2());
    // The first run binds the action to a, and that is what makes the same object unusable for b
    // on the next line.
    EXPECT_NE(a->runAction(move), nullptr);
    EXPECT_EQ(b->runAction(move), nullptr) << "an action runs on one node at a time";
}

// A local point has the anchor offset subtracted, is scaled, turned clockwise, then moved by the
// position. For "all": (100, 50) less the anchor (50, 50) is (50, 0), doubled (100, 0), turned (0,
// -100), and added to (300, 300) gives (300, 200).
TEST(Conversion, WorldAndNodeSpaceWithAnchorScaleAndRotation) {
    Harness h;
    const struct {
        const char* name;
        Vec2 position, anchor;
        float scale, rotation;
        Vec2 local, world;
    } cases[] = {
        {"plain", {100, 200}, {0, 0}, 1, 0, {10, 20}, {110, 220}},
        {"anchor centre", {100, 200}, {0.5f, 0.5f}, 1, 0, {0, 0}, {50, 150}},
        {"scaled about anchor", {100, 200}, {0.5f, 0.5f}, 2, 0, {50, 50}, {100, 200}},
        {"scaled corner", {100, 200}, {0.5f, 0.5f}, 2, 0, {100, 100}, {200, 300}},
        // 90 degrees clockwise: local +x points down the screen, +y points right.
        {"rotated", {100, 200}, {0, 0}, 1, 90, {10, 0}, {100, 190}},
        {"rotated y", {100, 200}, {0, 0}, 1, 90, {0, 10}, {110, 200}},
        {"all", {300, 300}, {0.5f, 0.5f}, 2, 90, {100, 50}, {300, 200}},
    };
    for (const auto& c : cases) {
        auto parent = Node::create();
        parent->setPosition(20, 30);  // the parent's offset adds up
        auto node = Node::create();
        node->setContentSize(Size(100, 100));
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setScale(c.scale);
        node->setRotation(c.rotation);
        parent->addChild(node);
        // The table's world points leave the parent out. It is neither scaled nor turned, so its
        // position can simply be added.
        const Vec2 world = c.world + Vec2(20, 30);
        expectNear(node->convertToWorldSpace(c.local), world, c.name);
        expectNear(node->convertToNodeSpace(world), c.local, c.name);
        // The AR variant measures from the anchor instead of the lower left corner: for "all",
        // (100, 50) less (50, 50) is (50, 0).
        expectNear(node->convertToNodeSpaceAR(world), c.local - node->getAnchorPointInPoints(), c.name);
    }
}

// The quarter turn about the centre swaps the sides, so 100 x 50 becomes 50 x 100 around (200,
// 200). The origin is then 200 - 25 = 175 and 200 - 50 = 150.
TEST(Conversion, BoundingBoxIsInTheParentsSpace) {
    Harness h;
    auto node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 200);
    node->setRotation(90);
    const Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 175, 1e-3f);
    EXPECT_NEAR(box.origin.y, 150, 1e-3f);
    EXPECT_NEAR(box.size.width, 50, 1e-3f);
    EXPECT_NEAR(box.size.height, 100, 1e-3f);
}

TEST(Lifecycle, EnterExitRunningAndCleanupOnRemoval) {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    auto parent = Node::create();
    auto child = Node::create();
    // The child joins while its parent is still off stage, so it must not run yet; it starts when
    // the parent enters the scene and the entry is passed down.
    parent->addChild(child, 0, "child");
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->getScene(), scene);
    EXPECT_EQ(parent->getChildByName("child"), child.get());

    child->runAction(MoveTo::create(1, Vec2(10, 10)));
    // No frame is stepped in this test, so neither the move nor this timer can finish by itself.
    // If they are gone at the end, cleanup removed them.
    child->scheduleOnce([](float) {}, 1, "later");
    // Without cleanup the node keeps its actions, paused while off stage.
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    scene->addChild(parent);
    // Removal cleans up by default, and it reaches down the subtree: the action and the timer
    // belong to the child, though only the parent is removed.
    parent->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("later"));
}

TEST(Lifecycle, PushedOverScenesPauseAndPoppedScenesAreCleanedUp) {
    Harness h;
    Scene* first = h.runScene(Scene::create());
    auto mover = Node::create();
    first->addChild(mover);
    mover->runAction(MoveBy::create(1, Vec2(60, 0)));
    // Half of the one-second move, so the node stands at 30 when the scene is covered.
    h.advance(0.5);
    auto second = Scene::create();
    Scene* secondRaw = second.get();
    h.stage().pushScene(second);
    EXPECT_EQ(h.stage().getRunningScene(), first) << "changes wait for the next step";
    // The step that switches scenes must give the covered one no time: a single frame more would
    // put the mover at 31.
    h.step();
    EXPECT_EQ(h.stage().getRunningScene(), secondRaw);
    EXPECT_FALSE(mover->isRunning());
    // Long enough to finish the move if the covered scene were still running.
    h.advance(1);
    EXPECT_NEAR(mover->getPositionX(), 30, 1e-3f) << "the covered scene is paused";
    h.stage().popScene();
    h.step();
    EXPECT_TRUE(mover->isRunning());
    h.advance(0.5);
    EXPECT_NEAR(mover->getPositionX(), 60, 1e-3f);
    // Unlike the earlier push, ending the stage needs no step to show.
    h.stage().popScene();
    EXPECT_TRUE(h.stage().hasEnded()) << "popping the last scene ends the stage";
}

TEST(Stage, FixedWidthDesignResolution) {
    // The width is fixed at 720 and the height is 720 * frame height / frame width, rounded up:
    // 750 x 1334 gives 1280.64, so 1281. A landscape frame follows the same rule, 720 * 1080 /
    // 1920 = 405.
    const struct {
        Size frame;
        float designHeight;
    } cases[] = {{{360, 640}, 1280},  {{1080, 1920}, 1280}, {{1080, 2340}, 1560},
                 {{750, 1334}, 1281}, {{1920, 1080}, 405},  {{720, 1281}, 1281}};
    for (const auto& c : cases) {
        Stage stage(c.frame);
        EXPECT_EQ(stage.getDesignSize(), Size(720, c.designHeight)) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(stage.getVisibleSize(), stage.getDesignSize());
        EXPECT_EQ(stage.getVisibleOrigin(), Vec2(0, 0));
    }
}

// Notes every size it hears, with its name, in one shared log.
class SizeProbe : public Node {
public:
    static RefPtr<SizeProbe> create(std::string name, std::vector<std::string>* log) {
        return createHelper<SizeProbe>(std::move(name), log);
    }
    using Node::init;
    // The log is borrowed, not owned, and is written to without a null check, so it must be valid
    // whenever the probe hears a size.
    bool init(std::string name, std::vector<std::string>* log) {
        _label = std::move(name);
        _log = log;
        return Node::init();
    }
    void onVisibleSizeChanged(const Size& visible) override {
        // Logged before the callback runs, so whatever the callback sets off comes later in the
        // log. The height is cut to a whole number.
        _log->push_back(_label + " " + std::to_string(int(visible.height)));
        // Calling an empty std::function throws, and most probes have no callback.
        if (onHeard) {
            onHeard();
        }
    }
    std::function<void()> onHeard;

private:
    std::string _label;
    std::vector<std::string>* _log = nullptr;
};

// Changes the tree in the middle of the notification: a sibling still waiting for its turn is
// removed and a new child appears. Neither may be notified, and the covered scene must be reached
// as well as the one on top.
TEST(Stage, ANewShapeReachesEveryNodeOfEveryStackedSceneParentsFirst) {
    Harness h;
    std::vector<std::string> heard;
    Scene* below = h.runScene(Scene::create());
    auto layer = Layer::create();
    Layer* layerRaw = layer.get();
    below->addChild(layer);
    auto parent = SizeProbe::create("parent", &heard);
    SizeProbe* parentRaw = parent.get();
    parentRaw->addChild(SizeProbe::create("child", &heard));
    auto leaving = SizeProbe::create("removed by its sibling", &heard);
    // The local handle keeps the sibling alive after its removal, so this pointer stays valid in
    // the callback.
    SizeProbe* leavingRaw = leaving.get();
    layer->addChild(parent);
    layer->addChild(leaving);
    // The parent drops its sibling and adds a child made at the new size.
    parentRaw->onHeard = [&] {
        layerRaw->removeChild(leavingRaw);
        parentRaw->addChild(SizeProbe::create("added", &heard));
    };
    auto top = Scene::create();
    top->addChild(SizeProbe::create("top", &heard));
    Scene* topRaw = top.get();
    h.stage().pushScene(top);
    h.step();

    h.stage().setFrameSize({360, 640});
    EXPECT_TRUE(heard.empty()) << "the same shape lays nothing out";
    h.stage().setFrameSize({720, 1280});
    EXPECT_TRUE(heard.empty()) << "a larger frame of the same shape neither";

    // 720 * 844 / 390 is 1558.15, which rounds up to 1559; rounding to nearest would give 1558.
    h.stage().setFrameSize({390, 844});  // a phone in portrait: 720 x 1559
    EXPECT_EQ(heard, (std::vector<std::string>{"parent 1559", "child 1559", "top 1559"}));
    EXPECT_EQ(below->getContentSize(), Size(720, 1559));
    EXPECT_EQ(layerRaw->getContentSize(), Size(720, 1559));
    EXPECT_EQ(topRaw->getContentSize(), Size(720, 1559));
    EXPECT_EQ(h.stage().getDefaultCamera().getDesignSize(), Size(720, 1559));
}

TEST(Stage, StoppedFrameLoopTicksNothingAndDropsInput) {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    auto layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(720, 1280));
    scene->addChild(layer);
    int ticks = 0, touches = 0;
    layer->schedule([&](float) { ++ticks; }, "tick");
    auto l = TouchListener::create();
    // The count is raised before the comparison, so this is always true and every touch is
    // claimed.
    l->onTouchBegan = [&](Touch*) { return ++touches > 0; };
    h.stage().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, layer);

    h.stage().stopAnimation();
    h.tap({10, 10});
    h.advance(1);
    EXPECT_EQ(ticks, 0);
    h.stage().startAnimation();
    // One step gives exactly one tick: the second spent stopped is not made up for.
    h.step();
    EXPECT_EQ(touches, 0) << "a tap while stopped does not land later";
    EXPECT_EQ(ticks, 1);
}

TEST(Stage, ABadFrameTimeCountsAsZero) {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    int runs = 0;
    scene->schedule([&](float) { ++runs; }, 0.1f, "tick");
    // A NaN added to a timer's elapsed time would stay there and fail every later comparison, so
    // the timer would never fire. The -1 below would set it back a whole second, far more than the
    // 0.1 s advanced afterwards.
    h.stage().step(std::numeric_limits<float>::quiet_NaN());
    h.stage().step(-1);
    h.advance(0.1);
    EXPECT_EQ(runs, 1) << "timers still count after the bad frames";
}

TEST(Stage, SeveralStagesKeepTheirNodesApart) {
    Harness outer;
    auto a = Node::create();
    {
        Harness inner;
        EXPECT_EQ(Stage::current(), &inner.stage());
        // Declared after the inner harness, so it is destroyed first, while its stage still
        // exists.
        auto b = Node::create();
        EXPECT_EQ(b->getStage(), &inner.stage());
    }
    EXPECT_EQ(Stage::current(), &outer.stage());
    EXPECT_EQ(a->getStage(), &outer.stage());
}

TEST(Stage, LiveCountsFollowASubtreeThatComesAndGoes) {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    const LiveCounts before = h.stage().getLiveCounts();
    EXPECT_EQ(before.nodes, 1u);      // the scene
    EXPECT_EQ(before.scheduled, 1u);  // the action manager's update

    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    child->runAction(MoveBy::create(1, Vec2(10, 0)));
    // A sequence counts as one running action whatever it contains, so the child has two.
    child->runAction(Sequence::create(Delay::create(0.1f), Call::create([] {})));
    parent->schedule([](float) {}, 0.5f, "tick");
    parent->scheduleOnce([](float) {}, 0.1f, "once");
    h.stage().getEventDispatcher().addEventListenerWithSceneGraphPriority(TouchListener::create(), child);
    {
        Harness other;  // nodes of another stage count there
        auto elsewhere = Node::create();
        EXPECT_EQ(other.stage().getLiveCounts().nodes, 1u);
    }
    // Three nodes (scene, parent, child), two actions, three scheduled entries (the action
    // manager's update and the two timers) and one listener.
    EXPECT_EQ(h.stage().getLiveCounts(), (LiveCounts{3, 2, 3, 1}));
    h.advance(0.2);  // the sequence and the one-shot timer are over
    EXPECT_EQ(h.stage().getLiveCounts(), (LiveCounts{3, 1, 2, 1}));

    parent->removeFromParent();
    EXPECT_EQ(h.stage().getLiveCounts(), (LiveCounts{3, 0, 1, 0})) << "cleanup; the handles keep the nodes";
    // The parent still owns the child after leaving the scene, so dropping this handle frees
    // nothing yet; dropping the parent's releases both.
    child = nullptr;
    parent = nullptr;
    EXPECT_EQ(h.stage().getLiveCounts(), before);
}

TEST(HarnessQueries, FindByPathAndByType) {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    auto menu = Node::create();
    auto start = Sprite::create();
    menu->addChild(start, 0, "start");
    // Added second but with a lower z of -1, so it is drawn, and found, before "start".
    menu->addChild(Sprite::create(), -1, "back");
    scene->addChild(menu, 0, "menu");
    EXPECT_EQ(h.find("menu/start"), start.get());
    EXPECT_EQ(h.find("menu/missing"), nullptr);
    EXPECT_EQ(h.find("missing/start"), nullptr);
    EXPECT_EQ(h.findAnywhere("start"), start.get());
    const auto sprites = h.findAll<Sprite>();
    // Must be an ASSERT: the test has to stop here if the list is short, because the next line
    // indexes it.
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->getName(), "back") << "children in drawing order";
}

TEST(HarnessClock, AdvanceMovesTheFakeClockWithTheFrames) {
    Harness h;
    const WallTime start = wallClock();
    EXPECT_EQ(h.advance(1.0), 60);
    const WallTime end = wallClock();
    EXPECT_EQ(end.seconds - start.seconds, 1);
    // A frame is 16666.67 microseconds. A clock that cut each one to whole microseconds would be
    // 40 short after 60 frames, so the fraction has to be carried.
    EXPECT_EQ(end.microseconds, start.microseconds);
    EXPECT_EQ(h.advance(0.006), 1) << "part of a frame is a whole frame";
}

}  // namespace
