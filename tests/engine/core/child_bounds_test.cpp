// A parent culls a child that stays out of view from the bounds it keeps for
// each child, without visiting it: whatever happens to the child while it is
// skipped, it shows exactly where and when it should once it can.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/panel.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"

using namespace engine;

namespace {

RefPtr<Sprite> square(const std::string& name, Vec2 position) {
    auto sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, 10, 10));
    sprite->setName(name);
    sprite->setPosition(position);
    return sprite;
}

// Squares far beyond the frame, so that `parent` has as many children as
// the visit keeps bounds for (a small group's children test themselves);
// each counts as one culled node.
constexpr int kFillers = 16;
void addFillers(Node& parent) {
    for (int i = 0; i < kFillers; ++i) {
        parent.addChild(square("filler", Vec2(5000, 5000)));
    }
}

// Where `node`'s bottom left lands on the 720 x 1,280 frame (y down).
Vec2 screenCorner(const Node& node) {
    const Vec2 world = node.convertToWorldSpace(Vec2(0, 0));
    return {world.x, 1280 - world.y};
}

// A turned, doubled group of three squares, the middle one (the subject)
// 800 points out of view, culled for two frames before each case.
struct CulledChild {
    Harness h{Size(720, 1280)};
    Scene* scene = h.runScene(Scene::create());
    RefPtr<Node> group = Node::create();
    RefPtr<Node> other = Node::create();  // somewhere to move the subject to
    RefPtr<Sprite> a = square("a", Vec2(0, 0));
    RefPtr<Sprite> subject = square("subject", Vec2(0, 400));
    RefPtr<Sprite> b = square("b", Vec2(0, 40));

    void build() {
        group->setPosition(Vec2(300, 600));
        group->setScale(2);
        group->setRotation(90);
        scene->addChild(group);
        other->setPosition(Vec2(300, 300));
        scene->addChild(other);
        group->addChild(a);
        group->addChild(subject);
        group->addChild(b);
        addFillers(*group);
        h.step();
        h.step();
    }

    // The quads of the frame are those of `nodes`, in that order, each
    // where its chain puts it.
    void expectDrawn(const std::vector<const Node*>& nodes) {
        const auto& v = h.drawList().vertices();
        ASSERT_EQ(v.size(), 4 * nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            SCOPED_TRACE(nodes[i]->getName());
            const Vec2 want = screenCorner(*nodes[i]);
            EXPECT_NEAR(v[4 * i].x, want.x, 1e-3);
            EXPECT_NEAR(v[4 * i].y, want.y, 1e-3);
        }
    }
};

TEST(ChildBounds, AChildChangedWhileCulledShowsExactlyWhereItShould) {
    struct Case {
        const char* what;
        std::function<void(CulledChild&)> whileCulled;
        std::function<std::vector<const Node*>(CulledChild&)> drawn;
        int culled;
    };
    const Case cases[] = {
        {"moved back into view", [](CulledChild& f) { f.subject->setPosition(Vec2(0, 20)); },
         [](CulledChild& f) {
             return std::vector<const Node*>{f.a.get(), f.subject.get(), f.b.get()};
         },
         0},
        {"scaled until it reaches the view",
         [](CulledChild& f) {
             f.subject->setAnchorPoint(Vec2(0.5f, 0.5f));
             f.subject->setScale(100);
         },
         [](CulledChild& f) {
             return std::vector<const Node*>{f.a.get(), f.subject.get(), f.b.get()};
         },
         0},
        {"an earlier sibling removed, then moved into view",
         [](CulledChild& f) {
             f.a->removeFromParent();
             f.subject->setPosition(Vec2(0, 20));
         },
         [](CulledChild& f) {
             return std::vector<const Node*>{f.subject.get(), f.b.get()};
         },
         0},
        {"an earlier sibling removed, a frame later moved into view",
         [](CulledChild& f) {
             f.a->removeFromParent();
             f.h.step();
             f.subject->setPosition(Vec2(0, 20));
         },
         [](CulledChild& f) {
             return std::vector<const Node*>{f.subject.get(), f.b.get()};
         },
         0},
        {"an earlier sibling removed, a frame later moved elsewhere out of view",
         [](CulledChild& f) {
             f.a->removeFromParent();
             f.h.step();
             f.subject->setPosition(Vec2(0, 500));
         },
         [](CulledChild& f) { return std::vector<const Node*>{f.b.get()}; }, 1},
        {"reordered behind its siblings", [](CulledChild& f) { f.subject->setLocalZOrder(-1); },
         [](CulledChild& f) {
             return std::vector<const Node*>{f.a.get(), f.b.get()};
         },
         1},
        {"reordered behind its siblings, a frame later moved into view",
         [](CulledChild& f) {
             f.subject->setLocalZOrder(-1);
             f.h.step();
             f.subject->setPosition(Vec2(0, 20));
         },
         [](CulledChild& f) {
             return std::vector<const Node*>{f.subject.get(), f.a.get(), f.b.get()};
         },
         0},
        {"moved to a parent in view",
         [](CulledChild& f) {
             f.subject->removeFromParent();
             f.subject->setPosition(Vec2(0, 0));
             f.other->addChild(f.subject);
         },
         [](CulledChild& f) {
             return std::vector<const Node*>{f.a.get(), f.b.get(), f.subject.get()};
         },
         0},
        {"hidden and moved into view",
         [](CulledChild& f) {
             f.subject->setVisible(false);
             f.subject->setPosition(Vec2(0, 20));
         },
         [](CulledChild& f) {
             return std::vector<const Node*>{f.a.get(), f.b.get()};
         },
         0},
        {"hidden while out of view (not counted as culled)",
         [](CulledChild& f) { f.subject->setVisible(false); },
         [](CulledChild& f) {
             return std::vector<const Node*>{f.a.get(), f.b.get()};
         },
         0},
        {"hidden, shown again, moved into view",
         [](CulledChild& f) {
             f.subject->setVisible(false);
             f.h.step();
             f.subject->setVisible(true);
             f.subject->setPosition(Vec2(0, 20));
         },
         [](CulledChild& f) {
             return std::vector<const Node*>{f.a.get(), f.subject.get(), f.b.get()};
         },
         0},
        {"given a child that reaches into view (its own square stays out)",
         [](CulledChild& f) { f.subject->addChild(square("grandchild", Vec2(0, -390))); },
         [](CulledChild& f) {
             return std::vector<const Node*>{f.a.get(), f.subject->getChildByName("grandchild"), f.b.get()};
         },
         1},
        {"left where it is", [](CulledChild&) {},
         [](CulledChild& f) {
             return std::vector<const Node*>{f.a.get(), f.b.get()};
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CulledChild f;
        f.build();
        ASSERT_EQ(f.h.drawList().quadCount(), 2);
        ASSERT_EQ(f.h.drawList().culledCount(), 1 + kFillers);
        c.whileCulled(f);
        f.h.step();
        f.expectDrawn(c.drawn(f));
        EXPECT_EQ(f.h.drawList().culledCount(), c.culled + kFillers);
    }
}

TEST(ChildBounds, AChildCulledWhileItsParentMovedIsDrawnWhereTheParentNowPutsIt) {
    // Only the clip changes between the last two frames: nothing along the
    // child's chain is marked changed then, so its transform must have been
    // marked stale when it was culled.
    Harness h{Size(720, 1280)};
    Scene* scene = h.runScene(Scene::create());
    auto panel = Panel::create();
    panel->setContentSize(Size(200, 200));
    panel->setPosition(Vec2(100, 100));
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    auto group = Node::create();
    panel->addChild(group);
    auto child = square("child", Vec2(400, 50));  // in the frame, right of the clip
    group->addChild(child);
    addFillers(*group);
    h.step();
    ASSERT_EQ(h.drawList().quadCount(), 0);

    child->setPosition(Vec2(50, 50));
    h.step();
    ASSERT_EQ(h.drawList().quadCount(), 1);
    group->setPosition(Vec2(300, 0));  // the child leaves the clip again
    h.step();
    ASSERT_EQ(h.drawList().quadCount(), 0);
    panel->setClippingEnabled(false);
    h.step();
    const auto& v = h.drawList().vertices();
    ASSERT_EQ(v.size(), 4u);
    const Vec2 want = screenCorner(*child);
    EXPECT_NEAR(v[0].x, want.x, 1e-3);
    EXPECT_NEAR(v[0].y, want.y, 1e-3);
}

template <class Base>
class CountsVisits : public Base {
public:
    static RefPtr<CountsVisits> create() { return createHelper<CountsVisits>(); }
    void visit(DrawList& list, const Mat4& parentToWorld, bool parentTransformChanged) override {
        ++visits;
        Base::visit(list, parentToWorld, parentTransformChanged);
    }
    int visits = 0;
};

TEST(ChildBounds, AVisitOfItsOwnRunsEveryFrameWhileTheNodeIsOutOfView) {
    Harness h{Size(720, 1280)};
    Scene* scene = h.runScene(Scene::create());
    auto node = CountsVisits<Node>::create();
    node->setContentSize(Size(10, 10));
    auto sprite = CountsVisits<Sprite>::create();
    sprite->setTextureRect(Rect(0, 0, 10, 10));
    node->setPosition(Vec2(2000, 600));
    sprite->setPosition(Vec2(2000, 600));
    scene->addChild(node);
    scene->addChild(sprite);
    addFillers(*scene);
    for (int i = 0; i < 3; ++i) {
        h.step();
    }
    EXPECT_EQ(node->visits, 3);
    EXPECT_EQ(sprite->visits, 3);
    EXPECT_EQ(h.drawList().culledCount(), 2 + kFillers);
}

}  // namespace
