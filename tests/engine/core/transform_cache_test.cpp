// The world transform kept for drawing follows every change, also when the
// node's transform is read (a conversion, a hit test) between the change and
// the next frame.

#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"

using namespace engine;

namespace {

TEST(TransformCache, AConversionBeforeTheFrameDoesNotKeepTheOldPlace) {
    Harness h{Size(720, 1280)};  // one pixel per point
    Scene* scene = h.runScene(Scene::create());
    RefPtr<Node> lifted = Node::create();
    lifted->setPosition(0, 100);
    RefPtr<Sprite> square = Sprite::create();
    square->setTextureRect(Rect(0, 0, 100, 100));
    square->setAnchorPoint(Vec2(0, 0));
    square->setVisible(false);  // hidden while its parent first draws, like a closed dialog's box
    Sprite* raw = square.get();
    lifted->addChild(square);
    scene->addChild(lifted);
    h.step();

    const struct {
        const char* read;
        Vec2 position;
    } cases[] = {{"world", {200, 300}}, {"node", {50, 600}}, {"box", {10, 20}}};
    for (const auto& c : cases) {
        raw->setVisible(true);
        raw->setPosition(c.position);
        // Reads that rebuild the local transform before the frame is drawn.
        if (std::string(c.read) == "world") {
            (void)raw->convertToWorldSpace(Vec2(0, 0));
        } else if (std::string(c.read) == "node") {
            (void)raw->convertToNodeSpace(Vec2(0, 0));
        } else {
            (void)raw->getBoundingBox();
        }
        h.step();
        const auto& v = h.drawList().vertices();
        ASSERT_EQ(v.size(), 4u) << c.read;
        float left = 1e9f, bottom = -1e9f;
        for (const Vertex& each : v) {
            left = std::min(left, each.x);
            bottom = std::max(bottom, each.y);  // pixels, y down
        }
        EXPECT_FLOAT_EQ(left, c.position.x) << c.read;
        EXPECT_FLOAT_EQ(bottom, 1280 - (c.position.y + 100)) << c.read;
    }
}

}  // namespace
