// What a frame's draw list holds: order, colour and opacity, projection of 3D
// rotations, culling, clipping, batching and texture tiling.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"

using namespace engine;

namespace {

struct DrawFixture : ::testing::Test {
    // 720 x 1280 pixels: one pixel per design point, so expectations read easily.
    Harness h{Size(720, 1280)};
    Scene* scene = h.runScene(Scene::create());

    // A coloured 100 x 100 rectangle, bottom-left at `at`; its red channel tells it apart.
    Sprite* square(uint8_t red, Vec2 at, Node* parent = nullptr, int z = 0) {
        auto s = Sprite::create();
        s->setTextureRect(Rect(0, 0, 100, 100));
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(at);
        s->setColor(Color3B{red, 0, 0});
        Sprite* raw = s.get();
        (parent ? parent : scene)->addChild(s, z);
        return raw;
    }
    // Red channel of each quad, in drawing order.
    std::vector<int> drawnReds() {
        h.step();
        std::vector<int> reds;
        const auto& v = h.drawList().vertices();
        for (size_t i = 0; i < v.size(); i += 4) {
            reds.push_back(v[i].r);
        }
        return reds;
    }
    struct Bounds {
        float minX, minY, maxX, maxY;
    };
    Bounds quadBounds(size_t quad) {
        const auto& v = h.drawList().vertices();
        Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
        for (size_t i = quad * 4; i < quad * 4 + 4; ++i) {
            b.minX = std::min(b.minX, v[i].x);
            b.maxX = std::max(b.maxX, v[i].x);
            b.minY = std::min(b.minY, v[i].y);
            b.maxY = std::max(b.maxY, v[i].y);
        }
        return b;
    }
};

TEST_F(DrawFixture, LocalAndGlobalZOrderDecideTheDrawingOrder) {
    Sprite* parent = square(10, {0, 0});
    square(20, {0, 0}, parent, -1);  // below its parent
    square(30, {0, 0}, parent, 1);
    square(40, {0, 0}, nullptr, -5);
    Sprite* late = square(50, {0, 0});
    square(60, {0, 0});
    EXPECT_EQ(drawnReds(), (std::vector<int>{40, 20, 10, 30, 50, 60}));

    late->setLocalZOrder(-10);
    EXPECT_EQ(drawnReds(), (std::vector<int>{50, 40, 20, 10, 30, 60}));

    late->setGlobalZOrder(10000);  // the fade cover's trick: above everything
    parent->setGlobalZOrder(-1);
    EXPECT_EQ(drawnReds(), (std::vector<int>{10, 40, 20, 30, 60, 50}));
}

TEST_F(DrawFixture, AChildAddedWithoutAZOrderKeepsItsOwn) {
    square(10, {0, 0});
    auto behind = Sprite::create();
    behind->setTextureRect(Rect(0, 0, 100, 100));
    behind->setColor(Color3B{20, 0, 0});
    behind->setLocalZOrder(-3);
    Sprite* raw = behind.get();
    scene->addChild(behind);
    EXPECT_EQ(raw->getLocalZOrder(), -3);
    EXPECT_EQ(drawnReds(), (std::vector<int>{20, 10}));
}

TEST_F(DrawFixture, OpacityAndColourCascadeOnlyWhenSwitchedOn) {
    Sprite* parent = square(255, {0, 0});
    parent->setOpacity(128);
    Sprite* child = square(200, {0, 0}, parent);
    child->setOpacity(128);
    Sprite* grandchild = square(100, {0, 0}, child);
    h.step();
    EXPECT_EQ(h.drawList().vertices()[4].a, 128) << "no cascading by default";

    parent->setCascadeOpacityEnabled(true);
    child->setCascadeOpacityEnabled(true);
    h.step();
    const auto& v = h.drawList().vertices();
    EXPECT_EQ(v[0].a, 128);
    EXPECT_EQ(v[4].a, 64);
    EXPECT_EQ(v[8].a, 64) << "grandchild 255 under a displayed 64";
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    child->setCascadeColorEnabled(true);
    h.step();
    EXPECT_EQ(h.drawList().vertices()[8].r, 100 * 200 / 255);
    EXPECT_EQ(grandchild->getDisplayedColor().r, 100 * 200 / 255);
}

TEST_F(DrawFixture, RotationAboutXProjectsEdgeOnAt90Degrees) {
    Sprite* card = square(1, {310, 590});
    card->setAnchorPoint(Vec2(0.5f, 0.5f));
    card->setPosition(360, 640);
    h.step();
    Bounds flat = quadBounds(0);
    EXPECT_NEAR(flat.maxX - flat.minX, 100, 0.01f) << "unturned, the camera maps 1:1";
    EXPECT_NEAR(flat.maxY - flat.minY, 100, 0.01f);

    card->setRotation3D(Vec3(90, 0, 0));
    h.step();
    ASSERT_EQ(h.drawList().quadCount(), 1);
    const Bounds edgeOn = quadBounds(0);
    EXPECT_NEAR(edgeOn.maxY - edgeOn.minY, 0, 0.01f) << "edge-on: no height left";
    EXPECT_NEAR(edgeOn.minY, 640, 0.01f);
    // Part way, the near edge grows and the far edge shrinks: a real perspective.
    card->setRotation3D(Vec3(45, 0, 0));
    h.step();
    const auto& v = h.drawList().vertices();
    const float bottomWidth = v[1].x - v[0].x, topWidth = v[2].x - v[3].x;
    EXPECT_NE(bottomWidth, topWidth);
    EXPECT_LT(quadBounds(0).maxY - quadBounds(0).minY, 100);
}

TEST(CameraProjection, UnprojectingAScreenPointGivesARayThroughIt) {
    const Camera camera(Size(720, 1280));
    // A point on the design plane projects 1:1 (window y runs down).
    const Vec3 p = camera.project({100, 300, 0});
    EXPECT_NEAR(p.x, 100, 1e-2f);
    EXPECT_NEAR(p.y, 1280 - 300, 1e-2f);
    const Vec3 nearPoint = camera.unproject({100, 1280 - 300, -1});
    const Vec3 farPoint = camera.unproject({100, 1280 - 300, 1});
    // Where the ray meets z = 0 is the point itself.
    const float t = -nearPoint.z / (farPoint.z - nearPoint.z);
    const Vec3 hit = nearPoint + (farPoint - nearPoint) * t;
    EXPECT_NEAR(hit.x, 100, 1e-2f);
    EXPECT_NEAR(hit.y, 300, 1e-2f);
    EXPECT_GT(nearPoint.z, farPoint.z) << "the near point is towards the viewer";
}

TEST_F(DrawFixture, SpritesOutsideTheFrameOrClipAreCulled) {
    square(1, {-150, 0});    // fully left of the frame
    square(2, {-50, 0});     // partly inside
    square(3, {0, 1300});    // above the top
    square(4, {700, 1200});  // corner overlap
    EXPECT_EQ(drawnReds(), (std::vector<int>{2, 4}));
    EXPECT_EQ(h.drawList().culledCount(), 2);
}

// Clips its subtree to its own content rectangle, as a scroll view does.
class ClipNode : public Node {
public:
    static RefPtr<ClipNode> create() { return createHelper<ClipNode>(); }
    void visit(DrawList& list, const Mat4& parentToWorld, bool changed) override {
        list.pushClip(getNodeToWorldTransform(), Rect(0, 0, getContentSize().width, getContentSize().height));
        Node::visit(list, parentToWorld, changed);
        list.popClip();
    }
};

TEST_F(DrawFixture, ClipRectanglesCullAndTagTheirBatches) {
    auto clip = ClipNode::create();
    clip->setContentSize(Size(200, 200));
    clip->setPosition(100, 100);
    scene->addChild(clip);
    square(1, {50, 50}, clip);  // overlaps the clip
    square(2, {300, 0}, clip);  // outside the clip, inside the frame
    square(3, {500, 500});      // not clipped
    EXPECT_EQ(drawnReds(), (std::vector<int>{1, 3}));
    const auto& batches = h.drawList().batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_TRUE(batches[0].clipped);
    // 200 x 200 points at (100, 100), y down from the top of 1280 pixels.
    EXPECT_EQ(batches[0].clip, (ClipRect{100, 1280 - 300, 200, 200}));
    EXPECT_FALSE(batches[1].clipped);
}

TEST_F(DrawFixture, ConsecutiveQuadsOfOneTextureShareABatch) {
    auto a = Texture::create(2, 2, std::vector<uint8_t>(16, 255));
    auto b = Texture::create(2, 2, std::vector<uint8_t>(16, 255));
    for (const auto& texture : {a, a, b, a}) {
        scene->addChild(Sprite::createWithTexture(texture));
    }
    h.step();
    const auto& batches = h.drawList().batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].texture, a.get());
    EXPECT_EQ(batches[0].indexCount, 12);
    EXPECT_EQ(batches[1].texture, b.get());
    EXPECT_EQ(batches[2].firstIndex, 18);
    EXPECT_EQ(h.drawList().indices().size(), 24u);
}

TEST_F(DrawFixture, RepeatWrapTilesARectLargerThanTheImage) {
    TextureParams params;
    params.wrapS = params.wrapT = TextureWrap::Repeat;
    // Columns x rows of pieces; the second has more columns than a row's
    // cut is kept for, so later rows cut some of theirs afresh.
    const struct {
        int imageSide;
        Rect rect;
        int quads;
    } cases[] = {{40, Rect(0, 0, 100, 60), 3 * 2}, {8, Rect(2, 0, 400, 20), 51 * 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quads);
        auto texture = Texture::create(c.imageSide, c.imageSide,
                                       std::vector<uint8_t>(size_t(c.imageSide * c.imageSide * 4), 255));
        texture->setTexParameters(params);
        auto tiled = Sprite::createWithTexture(texture, c.rect);
        tiled->setAnchorPoint(Vec2(0, 0));
        scene->addChild(tiled);
        h.step();
        // Every piece maps inside the image and together they cover the rectangle.
        ASSERT_EQ(h.drawList().quadCount(), c.quads);
        float covered = 0;
        for (size_t q = 0; q < size_t(c.quads); ++q) {
            const Bounds b = quadBounds(q);
            covered += (b.maxX - b.minX) * (b.maxY - b.minY);
        }
        EXPECT_NEAR(covered, c.rect.size.width * c.rect.size.height, 1e-2f);
        for (const Vertex& v : h.drawList().vertices()) {
            EXPECT_GE(v.u, 0);
            EXPECT_LE(v.u, 1);
            EXPECT_GE(v.v, 0);
            EXPECT_LE(v.v, 1);
        }
        tiled->removeFromParent();
    }
}

TEST_F(DrawFixture, SpriteFrameUvsAndTrimmedOffsets) {
    auto texture = Texture::create(100, 50, std::vector<uint8_t>(100 * 50 * 4, 255));
    // A 20 x 10 image trimmed from 40 x 30, sitting 5 right of centre.
    auto frame = SpriteFrame::create(texture, Rect(10, 20, 20, 10), false, Vec2(5, 0), Size(40, 30));
    auto sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    scene->addChild(sprite);
    h.step();
    const auto& v = h.drawList().vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0].x, 15, 1e-3f);  // (40 - 20) / 2 + 5
    EXPECT_NEAR(v[0].y, 1280 - 10, 1e-3f);
    EXPECT_NEAR(v[0].u, 0.1f, 1e-5f);  // bottom-left of the frame: (10, 30) in pixels
    EXPECT_NEAR(v[0].v, 0.6f, 1e-5f);
    EXPECT_NEAR(v[2].u, 0.3f, 1e-5f);  // top-right: (30, 20)
    EXPECT_NEAR(v[2].v, 0.4f, 1e-5f);
}

}  // namespace
