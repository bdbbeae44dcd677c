// Whole subtrees skipped by the visit while their bounds cannot reach the
// view: what can show is still drawn, exactly where its chain puts it.

#include <gtest/gtest.h>

#include <vector>

#include "engine/draw_list.h"
#include "engine/panel.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"

using namespace engine;

namespace {

// A 10 x 10 square with its anchor at the bottom left.
RefPtr<Sprite> square(Vec2 position) {
    auto sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, 10, 10));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(position);
    return sprite;
}

// The bottom-left corners (first vertex) of the quads drawn, in pixels.
std::vector<Vec2> corners(Harness& h) {
    std::vector<Vec2> out;
    const auto& v = h.drawList().vertices();
    // Vertices come four to a quad, so the walk goes in steps of four. The bound is written as i +
    // 3 < size because size - 3 would wrap round on an empty list.
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        out.emplace_back(v[i].x, v[i].y);
    }
    return out;
}

// Where `node`'s bottom-left lands on the screen (one pixel per point,
// y down on a 1,280 high frame).
Vec2 screenCorner(const Node& node) {
    // The expected place comes from the node's own conversion, not from the draw list, so the two
    // can disagree. World y counts up and vertex y counts down: a world y of 600 becomes 680.
    const Vec2 world = node.convertToWorldSpace(Vec2(0, 0));
    return {world.x, 1280 - world.y};
}

void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
}

// `scene` is initialised from `h`, so `h` has to stay declared above it.
struct SubtreeCull : ::testing::Test {
    Harness h{Size(720, 1280)};
    Scene* scene = h.runScene(Scene::create());
};

TEST_F(SubtreeCull, AGroupThatLeavesAndComesBackIsDrawnWhereItsChainPutsIt) {
    auto outer = Node::create();
    outer->setScale(2);
    outer->setRotation(90);
    scene->addChild(outer);
    auto group = Node::create();
    group->setContentSize(Size(40, 40));
    group->setAnchorPoint(Vec2(0.5f, 0.5f));
    group->setScale(0.5f, 1.5f);
    group->setRotation(30);
    outer->addChild(group);
    auto a = square(Vec2(0, 0));
    auto b = square(Vec2(30, 20));
    group->addChild(a);
    group->addChild(b);

    // The quarter turn takes the doubled offset (0, 4000) to (4000, 0). The later moves of `outer`
    // add to that: -3000 leaves x at 1,000, still off the 720 wide frame, and -3700 brings it to
    // 300.
    group->setPosition(Vec2(0, 2000));  // turned and doubled: 4,000 points right
    h.step();
    EXPECT_EQ(h.drawList().quadCount(), 0);
    EXPECT_EQ(h.drawList().culledCount(), 1) << "the whole group counts as one culled node";

    // While it is skipped, everything along its chain changes.
    outer->setPosition(Vec2(-3000, 300));  // x = 1,000
    h.step();
    // These changes fall between two skipped frames, and afterwards only `outer` moves. Both must
    // still be in effect when the group is next drawn, though no visit went down to them when they
    // were made.
    b->setPosition(Vec2(10, 30));
    b->setRotation(45);
    group->setRotation(-60);
    h.step();
    EXPECT_EQ(h.drawList().quadCount(), 0);

    outer->setPosition(Vec2(-3700, 600));  // x = 300
    h.step();
    // The conversions are read only after the step. Reading them earlier could bring the
    // transforms up to date and hide a stale one from the draw.
    const std::vector<Vec2> drawn = corners(h);
    ASSERT_EQ(drawn.size(), 2u);
    expectNear(drawn[0], screenCorner(*a));
    expectNear(drawn[1], screenCorner(*b));
}

// Bounds must cover descendants, not just a node's own origin: `deepInside` sits at x = 1,600, yet
// its child lands at 700 + 900 - 1,000 = 600. Skipping by origin would lose that square.
TEST_F(SubtreeCull, WhatReachesTheViewIsDrawnEvenWhenTheRestOfItsGroupCannot) {
    auto group = Node::create();
    group->setPosition(Vec2(700, 600));
    scene->addChild(group);
    auto inside = square(Vec2(0, 0));     // x 700 ... 710: on the screen
    auto outside = square(Vec2(500, 0));  // x 1,200: off it
    auto deepInside = Node::create();     // a group whose far child reaches back in
    deepInside->setPosition(Vec2(900, 0));
    auto reachingBack = square(Vec2(-1000, 100));  // x 600
    deepInside->addChild(reachingBack);
    group->addChild(inside);
    group->addChild(outside);
    group->addChild(deepInside);

    h.step();
    const std::vector<Vec2> drawn = corners(h);
    ASSERT_EQ(drawn.size(), 2u);
    expectNear(drawn[0], screenCorner(*inside));
    expectNear(drawn[1], screenCorner(*reachingBack));
}

TEST_F(SubtreeCull, ChangesInsideASkippedGroupBringItBack) {
    struct Case {
        const char* what;
        void (*change)(Node& group, Sprite& child);
    };
    // Each change reaches the view by another route. With the group at x = 1,000, scaling or
    // widening the child makes it span 0 to 1,000, moving it gives 490 to 500, and the added
    // squares start at 400 and 290. The lambdas capture nothing, which lets them convert to the
    // plain function pointer in `Case`.
    const Case cases[] = {
        {"a child grows into view", [](Node&, Sprite& c) { c.setScale(100); }},
        {"a child moves into view", [](Node&, Sprite& c) { c.setPosition(Vec2(-500, 0)); }},
        {"a child's rectangle grows into view",
         [](Node&, Sprite& c) { c.setTextureRect(Rect(0, 0, 1000, 10)); }},
        {"the group's anchor moves its children into view",
         [](Node& g, Sprite&) {
             // Half of the 1,000 wide content now lies left of the group's position, so its origin
             // moves from 1,000 to 500 and the child covers 490 to 500 without being touched
             // itself.
             g.setContentSize(Size(1000, 0));
             g.setAnchorPoint(Vec2(0.5f, 0));
         }},
        {"a child is added in view", [](Node& g, Sprite&) { g.addChild(square(Vec2(-600, 0))); }},
        {"a grandchild is added in view", [](Node&, Sprite& c) { c.addChild(square(Vec2(-700, 0))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto group = Node::create();
        group->setPosition(Vec2(1000, 600));
        scene->addChild(group);
        auto child = square(Vec2(0, 0));
        child->setAnchorPoint(Vec2(1, 0));  // x 990 ... 1,000, growing to the left
        group->addChild(child);
        // The group has to be skipped once before the change, so that the second step starts from
        // bounds already found to be out of view.
        h.step();
        ASSERT_EQ(h.drawList().quadCount(), 0);
        ASSERT_EQ(h.drawList().culledCount(), 1);
        c.change(*group, *child);
        h.step();
        EXPECT_GE(h.drawList().quadCount(), 1);
        // A group left in the scene would add its visible quads to the next case, whose first step
        // expects none.
        group->removeFromParent();
    }
}

// Draws a square far to the left of its (empty) content rectangle.
class FarDrawer : public Node {
public:
    static RefPtr<FarDrawer> create() { return createHelper<FarDrawer>(); }
    bool init() override {
        // Tells the visit that the content size says nothing about where this node draws. Without
        // it, bounds taken from the empty content would miss the quad 900 points to the left.
        setDrawsInsideContent(false);
        return true;
    }
    void draw(DrawList& list, const Mat4& nodeToWorld) override {
        const Vec2 corners[4] = {{-900, 0}, {-890, 0}, {-890, 10}, {-900, 10}};
        const Vec2 uvs[4] = {};
        list.addQuad(nullptr, nodeToWorld, corners, uvs, Color4B());
    }
};

TEST_F(SubtreeCull, AGroupHoldingANodeThatDrawsBeyondItsContentIsNeverSkipped) {
    auto group = Node::create();
    group->setPosition(Vec2(1200, 600));
    scene->addChild(group);
    group->addChild(square(Vec2(0, 0)));
    group->addChild(FarDrawer::create());
    // Both children have their origin at x = 1,200, off the frame, but the far quad covers 1,200 -
    // 900 = 300 to 310. The group must therefore be entered and each child judged by itself.
    h.step();
    EXPECT_EQ(h.drawList().quadCount(), 1) << "the far drawer's square at x = 300";
    EXPECT_EQ(h.drawList().culledCount(), 1) << "the group's own square, culled on its own";
}

TEST_F(SubtreeCull, AGroupOutsideAClipIsSkippedAndDrawnOnceItMovesInside) {
    auto panel = Panel::create();
    panel->setContentSize(Size(200, 200));
    panel->setPosition(Vec2(100, 100));
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    auto group = Node::create();
    // In the panel's coordinates the clip ends at x = 200. The child starts at 400 here and at 150
    // after the move, so the clip, not the frame, decides whether it is skipped.
    group->setPosition(Vec2(400, 50));  // inside the frame, right of the clip
    panel->addChild(group);
    auto child = square(Vec2(0, 0));
    group->addChild(child);

    h.step();
    EXPECT_EQ(h.drawList().quadCount(), 0);
    EXPECT_EQ(h.drawList().culledCount(), 1);

    group->setPosition(Vec2(150, 50));
    h.step();
    const std::vector<Vec2> drawn = corners(h);
    ASSERT_EQ(drawn.size(), 1u);
    expectNear(drawn[0], screenCorner(*child));
    // Being wholly inside the clip does not lift it: the quad still goes into a batch marked as
    // clipped.
    ASSERT_EQ(h.drawList().batches().size(), 1u);
    EXPECT_TRUE(h.drawList().batches()[0].clipped);
}

}  // namespace
