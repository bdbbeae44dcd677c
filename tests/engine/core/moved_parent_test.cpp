// A parent that only moves lets its subtree follow by translation alone; any
// other change along the chain must still put every quad where the whole
// chain of transforms does.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"

using namespace engine;

namespace {

// One tree is built, a column under a frame node with two turned and stretched holders inside, and
// a list of named changes runs on it, with the drawn quads checked against each sprite's own
// conversion to world space. The changes share that tree and build on one another, so their order
// counts: hide before show, leave before come back. After each change the column moves twice, once
// together with the change and once alone, so a place remembered wrongly in the first frame shows
// up in the second.
RefPtr<Sprite> square(Vec2 position) {
    auto sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, 10, 10));
    sprite->setPosition(position);
    return sprite;
}

// Where a node point lands on the 720 x 1,280 frame (y down).
Vec2 onScreen(const Node& node, Vec2 point) {
    const Vec2 world = node.convertToWorldSpace(point);
    return {world.x, 1280 - world.y};
}

// The harness comes first, because a node belongs to the stage that is current when it is created.
struct MovedParent : ::testing::Test {
    Harness h{Size(720, 1280)};
    Scene* scene = h.runScene(Scene::create());
    RefPtr<Node> frame = Node::create();    // above the column
    RefPtr<Node> column = Node::create();   // moved every frame
    RefPtr<Node> holderA = Node::create();  // turned and scaled inside the column
    RefPtr<Node> holderB = Node::create();  // same history as A, elsewhere
    RefPtr<Node> nested = Node::create();   // a group inside holder A
    std::vector<RefPtr<Sprite>> sprites;

    void SetUp() override {
        scene->addChild(frame);
        frame->addChild(column);
        for (Node* holder : {holderA.get(), holderB.get()}) {
            holder->setContentSize(Size(60, 60));
            holder->setAnchorPoint(Vec2(0.5f, 0.5f));
            holder->setRotation(20);
            // Uneven scale with turned children inside shears them, which no single turn and scale
            // can stand in for.
            holder->setScale(1.5f, 0.75f);
            column->addChild(RefPtr<Node>(holder));
        }
        holderA->setPosition(Vec2(200, 300));
        holderB->setPosition(Vec2(500, 700));
        nested->setPosition(Vec2(30, 10));
        nested->setRotation(-35);
        holderA->addChild(nested);
        // The steps below pick sprites by index: 0 and 2 start in holder A, 1 and 3 in holder B, 4
        // in the nested group.
        for (Vec2 p : {Vec2(0, 0), Vec2(40, 25)}) {
            sprites.push_back(square(p));
            holderA->addChild(sprites.back());
            sprites.push_back(square(p + Vec2(5, 5)));
            holderB->addChild(sprites.back());
        }
        sprites.push_back(square(Vec2(15, -5)));
        nested->addChild(sprites.back());
    }

    // Every visible sprite's quad is drawn where its chain of transforms puts
    // it (two opposite corners checked).
    void expectQuadsWhereTheChainPutsThem(const std::string& step) {
        const auto& v = h.drawList().vertices();
        std::vector<Vec2> drawn;
        for (size_t i = 0; i + 3 < v.size(); i += 4) {
            drawn.emplace_back(v[i].x, v[i].y);
            drawn.emplace_back(v[i + 2].x, v[i + 2].y);
        }
        size_t expected = 0;
        for (const RefPtr<Sprite>& s : sprites) {
            bool shown = true;
            for (const Node* n = s.get(); n; n = n->getParent()) {
                shown = shown && n->isVisible();
            }
            const Vec2 want[2] = {onScreen(*s, Vec2(0, 0)), onScreen(*s, Vec2(10, 10))};
            // The frame is 720 wide and the column leaves by 5,000, so 2,000 parts the two cases;
            // a sprite beyond it must have no quad.
            if (!shown || want[0].x > 2000) {  // hidden, or the column is far off the frame
                continue;
            }
            // Searched by place, as the drawing order changes when a sprite changes holder.
            bool found = false;
            for (size_t k = 0; k + 1 < drawn.size() && !found; k += 2) {
                found = std::abs(drawn[k].x - want[0].x) < 1e-3f &&
                        std::abs(drawn[k].y - want[0].y) < 1e-3f &&
                        std::abs(drawn[k + 1].x - want[1].x) < 1e-3f &&
                        std::abs(drawn[k + 1].y - want[1].y) < 1e-3f;
            }
            EXPECT_TRUE(found) << step << ": a quad at (" << want[0].x << ", " << want[0].y << ") is missing";
            ++expected;
        }
        // Two corners were stored per quad. Equal counts rule out a leftover quad that the search
        // above would miss.
        EXPECT_EQ(drawn.size() / 2, expected) << step;
    }
};

TEST_F(MovedParent, EveryChangeAlongTheChainStillPutsQuadsWhereTheyBelong) {
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"the column moves", [] {}},
        {"holder A turns", [&] { holderA->setRotation(50); }},
        {"holder A scales", [&] { holderA->setScale(0.5f); }},
        {"holder B changes its anchor", [&] { holderB->setAnchorPoint(Vec2(0.2f, 0.9f)); }},
        {"a sprite moves and turns",
         [&] {
             sprites[0]->setPosition(Vec2(-10, 12));
             sprites[0]->setRotation(33);
         }},
        {"the node above the column turns and scales",
         [&] {
             frame->setRotation(-8);
             frame->setScale(1.25f);
         }},
        {"the nested group turns", [&] { nested->setRotation(70); }},
        {"holder A is drawn in depth for a frame, then flat again",
         [&] {
             // Depth shifts the projected quad away from the flat place the check computes, so
             // this frame is drawn unchecked and the next one must drop the depth.
             holderA->setPositionZ(40);
             column->setPosition(column->getPosition() + Vec2(2, 2));
             h.step();
             holderA->setPositionZ(0);
         }},
        {"a sprite moves from holder A to holder B",
         [&] {
             RefPtr<Sprite> moving = sprites[2];
             // Taken out first, since a node that still has a parent is refused by addChild.
             holderA->removeChild(moving.get(), false);
             holderB->addChild(moving);
         }},
        {"a sprite turns while a leaf, then takes a child",
         [&] {
             sprites[1]->setRotation(25);
             // This frame draws the sprite turned and childless; the new child, index 5, then has
             // to pick up that turn.
             h.step();
             sprites.push_back(square(Vec2(12, 3)));
             sprites[1]->addChild(sprites.back());
         }},
        {"that sprite turns again, with its child", [&] { sprites[1]->setRotation(-40); }},
        {"holder A hides while its turn changes",
         [&] {
             holderA->setVisible(false);
             // Only sprites 0 and 4 are in holder A by now, so four of the six quads are expected
             // while it is hidden.
             holderA->setRotation(-15);
         }},
        {"holder A shows again", [&] { holderA->setVisible(true); }},
        {"the column leaves the frame", [&] { column->setPositionX(column->getPositionX() + 5000); }},
        {"holder A turns while out of the frame", [&] { holderA->setRotation(95); }},
        {"the column comes back", [&] { column->setPositionX(column->getPositionX() - 5000); }},
    };
    // A first frame before any change, so that the first step alters something already drawn.
    h.step();
    for (const auto& [name, change] : steps) {
        change();
        // The column moves in every frame, as in a scrolled list.
        column->setPosition(column->getPosition() + Vec2(3.5f, -7.25f));
        h.step();
        expectQuadsWhereTheChainPutsThem(name);
        column->setPosition(column->getPosition() + Vec2(-1.5f, 2.75f));
        h.step();
        expectQuadsWhereTheChainPutsThem(name + ", then the column alone");
    }
}

}  // namespace
