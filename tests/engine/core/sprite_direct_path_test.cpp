// Plain sprites and images are drawn by the visit itself, without their
// virtual visit and draw: the frame must be exactly what those would have
// drawn.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/draw_list.h"
#include "engine/image_view.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"

using namespace engine;

namespace {

// A Sprite subclass with nothing of its own: always visited and drawn
// through the virtual functions, so it shows what the direct path must match.
class VirtualSprite : public Sprite {
public:
    static RefPtr<VirtualSprite> create() { return createHelper<VirtualSprite>(); }
};
class VirtualImageView : public ImageView {
public:
    static RefPtr<VirtualImageView> create() { return createHelper<VirtualImageView>(); }
};

// Two squares below a cascading, turned parent: one behind it (local z -1),
// one in front, one of them on a texture that is redrawn at a new size; two
// images on that texture: a leaf, and a trimmed, rotated frame stretched to
// a set size with a square of its own (returned, to be resized).
template <class SpriteType, class ImageType>
ImageView* buildScene(Scene& scene, const RefPtr<Texture>& texture) {
    auto parent = Sprite::create();
    parent->setTextureRect(Rect(0, 0, 50, 30));
    parent->setPosition(Vec2(300, 400));
    parent->setRotation(20);
    parent->setScale(1.5f, 0.75f);
    parent->setColor(Color3B{200, 100, 50});
    parent->setOpacity(128);
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    scene.addChild(parent);
    auto behind = SpriteType::create();
    behind->setTexture(texture);
    behind->setTextureRect(Rect(4, 4, 8, 8));
    behind->setPosition(Vec2(-20, 10));
    behind->setColor(Color3B{100, 255, 255});
    parent->addChild(behind, -1);
    auto front = SpriteType::create();
    front->setTextureRect(Rect(0, 0, 12, 6));
    front->setAnchorPoint(Vec2(0.25f, 1));
    front->setPosition(Vec2(60, -5));
    front->setRotation(-35);
    front->setOpacity(200);
    parent->addChild(front, 2);
    auto leaf = ImageType::create();
    leaf->setSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 5, 5)));
    leaf->setPosition(Vec2(-8, -12));
    parent->addChild(leaf, 3);
    auto stretched = ImageType::create();
    stretched->setSpriteFrame(
        SpriteFrame::create(texture, Rect(2, 3, 6, 9), true, Vec2(1, -1), Size(10, 12)));
    stretched->setContentSize(Size(20, 18));
    stretched->setPosition(Vec2(10, 20));
    stretched->setRotation(15);
    parent->addChild(stretched, 1);
    auto onImage = SpriteType::create();
    onImage->setTextureRect(Rect(0, 0, 3, 3));
    stretched->addChild(onImage);
    return stretched.get();
}

TEST(SpriteDirectPath, DrawsExactlyWhatTheVirtualPathDraws) {
    auto frames = [](bool direct) {
        Harness h{Size(720, 1280)};
        Scene* scene = h.runScene(Scene::create());
        auto texture = Texture::create(16, 16, std::vector<uint8_t>(16 * 16 * 4, 255));
        ImageView* stretched = direct ? buildScene<Sprite, ImageView>(*scene, texture)
                                      : buildScene<VirtualSprite, VirtualImageView>(*scene, texture);
        std::vector<std::vector<Vertex>> out;
        for (int frame = 0; frame < 4; ++frame) {
            if (frame == 2) {  // redrawn in place, at a new size: new texture coordinates
                texture->updatePixels(32, 8, std::vector<uint8_t>(32 * 8 * 4, 255));
            }
            if (frame == 3) {
                stretched->setContentSize(Size(14, 30));
            }
            h.step();
            out.emplace_back(h.drawList().vertices().begin(), h.drawList().vertices().end());
        }
        return out;
    };
    const auto direct = frames(true), virtualPath = frames(false);
    ASSERT_EQ(direct.size(), virtualPath.size());
    for (size_t f = 0; f < direct.size(); ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(direct[f].size(), 24u);
        ASSERT_EQ(virtualPath[f].size(), 24u);
        EXPECT_EQ(std::memcmp(direct[f].data(), virtualPath[f].data(), 24 * sizeof(Vertex)), 0);
    }
    EXPECT_NE(std::memcmp(direct[1].data(), direct[2].data(), 24 * sizeof(Vertex)), 0)
        << "the redrawn texture changes the texture coordinates";
    EXPECT_NE(std::memcmp(direct[2].data(), direct[3].data(), 24 * sizeof(Vertex)), 0)
        << "the resized image is drawn at its new size";
}

}  // namespace
