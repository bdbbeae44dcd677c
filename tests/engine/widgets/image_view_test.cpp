/*
 * Checks how an image view turns its sprite frame into textured quads, and which size and image it
 * has after loading. The drawing tests set up the image in ImageFixture and call draw(), which
 * steps the stage once and splits the resulting vertex list into groups of four; positions and
 * texture coordinates are then compared with numbers worked out from the image and target sizes.
 * The loading tests draw nothing: they look at return values, sizes and the frame held, and one of
 * them also replaces the lookups and the log sink.
 */
#include "engine/image_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/log.h"
#include "widget_stage.h"

using engine::ImageView;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::SpriteFrame;
using engine::Texture;
using engine::Vec2;
using engine::Vertex;

namespace {

// Opaque white throughout; the tests depend on the dimensions and not on the pixels.
RefPtr<Texture> makeTexture(int width, int height) {
    return Texture::create(width, height, std::vector<uint8_t>(size_t(width * height * 4), 255));
}

// The quads of the last frame: four vertices each, bottom-left, bottom-right,
// top-right, top-left, in screen pixels (y down).
std::vector<std::array<Vertex, 4>> drawnQuads(const engine::Stage& stage) {
    // Takes in everything the stage drew, so the quad counts expected below hold as long as the
    // image is the only thing drawing.
    const auto& v = stage.getDrawList().vertices();
    std::vector<std::array<Vertex, 4>> quads;
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        quads.push_back({v[i], v[i + 1], v[i + 2], v[i + 3]});
    }
    return quads;
}

struct ImageFixture {
    widget_test::WidgetStage s;
    RefPtr<ImageView> image = ImageView::create();

    ImageFixture() {
        EXPECT_EQ(image->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // With the anchor in the corner, the image's bottom-left is at (200, 300) counted from
        // below, which is y = 1280 - 300 = 980 on screen.
        image->setAnchorPoint({0, 0});
        image->setPosition(200, 300);
        s.scene->addChild(image);
    }
    std::vector<std::array<Vertex, 4>> draw() {
        // The draw list is built by a step, so changes to the image do not show in the quads
        // before it.
        s.step();
        return drawnQuads(s.stage);
    }
};

TEST(ImageViewDraw, NineSliceQuadsCoverTheTargetWithoutInvertingWhenSmallerThanTheCaps) {
    // The count is columns times rows. At 300 x 200 it is 3 x 3. A width of 60 is used up by the
    // two caps, so the middle column goes and 2 x 3 remain. At 20 x 8 both middles are gone,
    // leaving 2 x 2.
    struct Case {
        Size target;
        size_t quads;
    };
    // A 100 x 60 image with caps of 30 + 30 across and 10 + 30 down.
    const Case cases[] = {{{300, 200}, 9}, {{60, 200}, 6}, {{20, 200}, 6}, {{300, 8}, 6}, {{20, 8}, 4}};
    for (const Case& c : cases) {
        ImageFixture f;
        f.image->setScale9Enabled(true);
        f.image->setCapInsets(Rect(30, 10, 40, 20));
        f.image->setSpriteFrame(SpriteFrame::create(makeTexture(100, 60)));
        f.image->setContentSize(c.target);
        const auto quads = f.draw();
        const std::string label = std::to_string(c.target.width) + "x" + std::to_string(c.target.height);
        ASSERT_EQ(quads.size(), c.quads) << label;

        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, area = 0;
        for (const auto& q : quads) {
            // Strict on screen, so a piece without width or height fails as well as an inverted
            // one; the texture coordinates may coincide.
            EXPECT_LT(q[0].x, q[1].x) << label;  // left before right
            EXPECT_GT(q[0].y, q[3].y) << label;  // bottom below top (y down)
            EXPECT_LE(q[0].u, q[1].u) << label;
            EXPECT_GE(q[0].v, q[3].v) << label;
            minX = std::min(minX, q[0].x);
            maxX = std::max(maxX, q[2].x);
            minY = std::min(minY, q[2].y);
            maxY = std::max(maxY, q[0].y);
            // The bounds below show that the pieces reach the edges of the target, and the sum
            // shows that they fill it: a gap would make it too small and an overlap too large.
            area += (q[1].x - q[0].x) * (q[0].y - q[3].y);
        }
        EXPECT_FLOAT_EQ(minX, 200) << label;
        EXPECT_FLOAT_EQ(maxX, 200 + c.target.width) << label;
        EXPECT_FLOAT_EQ(maxY, 1280 - 300) << label;
        EXPECT_FLOAT_EQ(minY, 1280 - 300 - c.target.height) << label;
        EXPECT_NEAR(area, c.target.width * c.target.height, 1e-2) << label;
    }
}

TEST(ImageViewDraw, CornerPiecesShowTheImageCorners) {
    ImageFixture f;
    f.image->setScale9Enabled(true);
    f.image->setCapInsets(Rect(30, 10, 40, 20));
    f.image->setSpriteFrame(SpriteFrame::create(makeTexture(100, 60)));
    f.image->setContentSize({300, 200});
    const auto quads = f.draw();
    ASSERT_EQ(quads.size(), 9u);
    // Bottom-left piece: 30 x 30 on screen, image x 0 ... 30, rows 30 ... 60.
    EXPECT_FLOAT_EQ(quads[0][2].x - quads[0][0].x, 30);
    // Pieces run left to right and bottom to top, so 0 is the bottom-left and 8 the top-right. v
    // grows downwards: the image's bottom edge is 1, and the cap's upper edge at row 30 of 60 is
    // 0.5.
    EXPECT_FLOAT_EQ(quads[0][0].y - quads[0][2].y, 30);
    EXPECT_FLOAT_EQ(quads[0][0].u, 0);
    EXPECT_FLOAT_EQ(quads[0][0].v, 1);
    EXPECT_FLOAT_EQ(quads[0][2].u, 0.3f);
    EXPECT_FLOAT_EQ(quads[0][2].v, 0.5f);
    // Top-right piece: 30 x 10, image x 70 ... 100, rows 0 ... 10.
    EXPECT_FLOAT_EQ(quads[8][2].x - quads[8][0].x, 30);
    EXPECT_FLOAT_EQ(quads[8][0].y - quads[8][2].y, 10);
    EXPECT_FLOAT_EQ(quads[8][0].u, 0.7f);
    EXPECT_FLOAT_EQ(quads[8][2].u, 1);
    EXPECT_FLOAT_EQ(quads[8][2].v, 0);
}

TEST(ImageViewDraw, RotatedAtlasFrameMapsBackUpright) {
    ImageFixture f;
    // A 100 x 60 image stored turned clockwise in a 60 x 100 texture.
    f.image->setSpriteFrame(SpriteFrame::create(makeTexture(60, 100), Rect(0, 0, 100, 60), true));
    EXPECT_EQ(f.image->getContentSize(), Size(100, 60));
    const auto quads = f.draw();
    ASSERT_EQ(quads.size(), 1u);
    // Turning clockwise carries the image's bottom-left corner to the texture's top-left, (0, 0),
    // and its bottom-right corner to the texture's bottom-left, (0, 1).
    const Vec2 expected[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // BL, BR, TR, TL
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quads[0][i].u, expected[i].x) << i;
        EXPECT_FLOAT_EQ(quads[0][i].v, expected[i].y) << i;
    }
}

TEST(ImageViewDraw, TrimmedFrameKeepsItsPlaceAndStretchesWithTheSize) {
    ImageFixture f;
    // 50 x 30 kept pixels of a 100 x 60 image, their centre 10 right and 5 up of the image's.
    f.image->setSpriteFrame(
        SpriteFrame::create(makeTexture(50, 30), Rect(0, 0, 50, 30), false, {10, 5}, {100, 60}));
    EXPECT_EQ(f.image->getContentSize(), Size(100, 60));
    f.image->setContentSize({200, 60});
    f.image->setColor({255, 0, 0});
    f.image->setOpacity(100);
    const auto quads = f.draw();
    ASSERT_EQ(quads.size(), 1u);
    // The kept part has its centre at 50 + 10 = 60 and is 50 wide, so it spans 35 to 85 of the
    // image; at double width that becomes 70 to 170. The height is unchanged: centre 30 + 5 = 35,
    // from 20 to 50.
    EXPECT_FLOAT_EQ(quads[0][0].x, 200 + 35 * 2);
    EXPECT_FLOAT_EQ(quads[0][1].x, 200 + 85 * 2);
    EXPECT_FLOAT_EQ(quads[0][0].y, 1280 - 300 - 20);
    EXPECT_FLOAT_EQ(quads[0][2].y, 1280 - 300 - 50);
    EXPECT_EQ(quads[0][0].r, 255);
    EXPECT_EQ(quads[0][0].g, 0);
    EXPECT_EQ(quads[0][0].a, 100);
}

TEST(ImageViewLoad, LooksNamesUpInTheirSourceAndKeepsTheImageOnAMiss) {
    widget_test::WidgetStage s;
    RefPtr<Texture> texture = makeTexture(40, 20);
    std::vector<std::string> fileLookups;
    s.stage.setSpriteSources({[&](const std::string& file) -> RefPtr<Texture> {
                                  fileLookups.push_back(file);
                                  return file == "local/bar.png" ? texture : nullptr;
                              },
                              [&](const std::string& name) -> RefPtr<SpriteFrame> {
                                  return name == "kelv1_bar_0.png" ? SpriteFrame::create(texture) : nullptr;
                              }});
    std::vector<std::string> logged;
    auto previous = engine::setLogSink([&](std::string_view line) { logged.emplace_back(line); });

    RefPtr<ImageView> image = ImageView::create("kelv1_bar_0.png", engine::TextureSource::Frame);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getContentSize(), Size(40, 20));
    EXPECT_TRUE(image->loadTexture("local/bar.png", engine::TextureSource::File));
    // A single entry: creating the image from a frame name did not ask the file source.
    EXPECT_EQ(fileLookups, std::vector<std::string>{"local/bar.png"});

    SpriteFrame* before = image->getSpriteFrame();
    EXPECT_FALSE(image->loadTexture("kelv1_missing.png", engine::TextureSource::Frame));
    // A failed load leaves the very same frame object in place, besides returning false and
    // logging the name.
    EXPECT_EQ(image->getSpriteFrame(), before);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("kelv1_missing.png"), std::string::npos);
    // The name is known as a frame, but a lookup as a file does not fall back to the frames.
    EXPECT_EQ(ImageView::create("kelv1_bar_0.png", engine::TextureSource::File), nullptr);

    // An empty name is not a miss: the call succeeds and takes the image away.
    EXPECT_TRUE(image->loadTexture("", engine::TextureSource::Frame));
    EXPECT_FALSE(image->hasImage());
    engine::setLogSink(previous);
}

TEST(ImageViewLoad, NineSliceSizeSetBeforeLoadingIsKept) {
    widget_test::WidgetStage s;
    RefPtr<ImageView> image = ImageView::create();
    image->setScale9Enabled(true);
    image->setContentSize({475, 75});
    image->setSpriteFrame(SpriteFrame::create(makeTexture(40, 20)));
    // Under nine-slice the size belongs to the caller, so an image that arrives later does not
    // replace it; the plain view below takes on the image's 40 x 20 instead.
    EXPECT_EQ(image->getContentSize(), Size(475, 75));

    RefPtr<ImageView> plain = ImageView::create();
    plain->setContentSize({475, 75});
    plain->setSpriteFrame(SpriteFrame::create(makeTexture(40, 20)));
    EXPECT_EQ(plain->getContentSize(), Size(40, 20));
}

}  // namespace
