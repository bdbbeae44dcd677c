#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/offscreen_renderer.h"
#include "backends/sdl_draw_list_renderer.h"
#include "engine/draw_list.h"
#include "engine/node.h"
#include "engine/stage.h"
#include "engine/texture.h"

namespace engine {
namespace {

constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0x00FF00FF;
constexpr uint32_t kBlue = 0x0000FFFF;

constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

// An axis-aligned quad in pixels (y down) with one colour and the whole texture.
void addRect(DrawList& list, const Texture* texture, float x0, float y0, float x1, float y1, Color4B c) {
    const Vertex v[4] = {{x0, y0, c.r, c.g, c.b, c.a, 0, 0},
                         {x1, y0, c.r, c.g, c.b, c.a, 1, 0},
                         {x1, y1, c.r, c.g, c.b, c.a, 1, 1},
                         {x0, y1, c.r, c.g, c.b, c.a, 0, 1}};
    list.addTriangles(texture, v, 4, kQuad, 6);
}

RefPtr<Texture> solidTexture(int w, int h, std::vector<uint32_t> rgbaPixels) {
    std::vector<uint8_t> bytes;
    for (uint32_t p : rgbaPixels) {
        bytes.insert(bytes.end(), {uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
    auto texture = Texture::create(w, h, std::move(bytes));
    TextureParams nearest;
    nearest.minFilter = nearest.magFilter = TextureFilter::Nearest;
    texture->setTexParameters(nearest);
    return texture;
}

// A node that fills the whole 64 x 32 frame with green when drawn.
class FillNode : public Node {
public:
    static RefPtr<FillNode> create() { return createHelper<FillNode>(); }
    void draw(DrawList& list, const Mat4&) override {
        addRect(list, nullptr, 0, 0, 64, 32, Color4B(0, 255, 0, 255));
    }
};

class DrawListRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        target_ = OffscreenRenderer::create(OffscreenRenderer::Kind::Software, 64, 32, whyNot);
        ASSERT_NE(target_, nullptr) << whyNot;
        list_.begin(Size(64, 32), 1.0f, nullptr);
    }

    uint32_t at(int x, int y) { return target_->pixel(x, y); }

    Stage stage_{Size(64, 32)};
    std::unique_ptr<OffscreenRenderer> target_;
    DrawList list_;
};

TEST_F(DrawListRendererTest, ColouredAndTexturedTrianglesLandOnTheirPixels) {
    // Left: plain red. Right: a 2 x 2 texture (red, green / blue, white)
    // tinted nothing, drawn with nearest filtering over 32 x 32 pixels.
    addRect(list_, nullptr, 0, 0, 32, 32, Color4B(255, 0, 0, 255));
    auto checker = solidTexture(2, 2, {kRed, kGreen, kBlue, 0xFFFFFFFF});
    addRect(list_, checker.get(), 32, 0, 64, 32, Color4B(255, 255, 255, 255));
    list_.finish();
    EXPECT_GE(target_->render(list_), 2);
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(40, 8), kRed);
    EXPECT_EQ(at(56, 8), kGreen);
    EXPECT_EQ(at(40, 24), kBlue);
    EXPECT_EQ(at(56, 24), 0xFFFFFFFFu);
}

TEST_F(DrawListRendererTest, TintAndAlphaBlendOverWhatIsBelow) {
    // Blue below; on the left a white texture tinted half-transparent red, on
    // the right a plain half-transparent red quad: both must blend alike.
    addRect(list_, nullptr, 0, 0, 64, 32, Color4B(0, 0, 255, 255));
    auto white = solidTexture(1, 1, {0xFFFFFFFF});
    addRect(list_, white.get(), 0, 0, 32, 32, Color4B(255, 0, 0, 128));
    addRect(list_, nullptr, 32, 0, 64, 32, Color4B(255, 0, 0, 128));
    list_.finish();
    target_->render(list_);
    for (int x : {16, 48}) {
        const uint32_t mixed = at(x, 16);
        EXPECT_NEAR(int(mixed >> 24), 128, 2) << x;
        EXPECT_EQ(int((mixed >> 16) & 0xFF), 0) << x;
        EXPECT_NEAR(int((mixed >> 8) & 0xFF), 127, 2) << x;
    }
}

TEST_F(DrawListRendererTest, OpaqueColourKeepsEachQuadsColourAndShape) {
    // Over a white texture, batches of plain opaque colour: first red and
    // green level quads side by side, then a blue diamond (a quad turned by
    // 45 degrees), whose bounding box corners must keep what is below.
    auto white = solidTexture(1, 1, {0xFFFFFFFF});
    addRect(list_, white.get(), 0, 0, 64, 32, Color4B(255, 255, 255, 255));
    addRect(list_, nullptr, 0, 0, 16, 32, Color4B(255, 0, 0, 255));
    addRect(list_, nullptr, 16, 0, 32, 32, Color4B(0, 255, 0, 255));
    list_.finish();
    target_->render(list_);
    EXPECT_EQ(at(8, 16), kRed);
    EXPECT_EQ(at(24, 16), kGreen);
    EXPECT_EQ(at(40, 16), 0xFFFFFFFF);

    list_.begin(Size(64, 32), 1.0f, nullptr);
    addRect(list_, white.get(), 0, 0, 64, 32, Color4B(255, 255, 255, 255));
    const Color4B blue(0, 0, 255, 255);
    const Vertex diamond[4] = {{48, 0, blue.r, blue.g, blue.b, blue.a, 0, 0},
                               {64, 16, blue.r, blue.g, blue.b, blue.a, 0, 0},
                               {48, 32, blue.r, blue.g, blue.b, blue.a, 0, 0},
                               {32, 16, blue.r, blue.g, blue.b, blue.a, 0, 0}};
    list_.addTriangles(nullptr, diamond, 4, kQuad, 6);
    list_.finish();
    target_->render(list_);
    EXPECT_EQ(at(48, 16), kBlue);
    EXPECT_EQ(at(34, 2), 0xFFFFFFFF);
    EXPECT_EQ(at(62, 30), 0xFFFFFFFF);
}

// An axis-aligned quad showing texels u0 ... u1 of a one-row texture.
void addTexels(DrawList& list, const Texture* texture, float x0, float x1, float u0, float u1) {
    const Vertex v[4] = {{x0, 0, 255, 255, 255, 255, u0, 0},
                         {x1, 0, 255, 255, 255, 255, u1, 0},
                         {x1, 32, 255, 255, 255, 255, u1, 1},
                         {x0, 32, 255, 255, 255, 255, u0, 1}};
    list.addTriangles(texture, v, 4, kQuad, 6);
}

TEST_F(DrawListRendererTest, OpaqueTexelsAreCopiedInDrawingOrderAndBlendOnceTheyAreNot) {
    // One batch over blue: an opaque red texel, a half-transparent green one
    // overlapping it, then red again over the green's right half. The
    // software renderer copies the red quads and blends the green one; each
    // must still land in its turn.
    auto texture = solidTexture(2, 1, {kRed, 0x00FF0080});
    auto draw = [&] {
        list_.begin(Size(64, 32), 1.0f, nullptr);
        addRect(list_, nullptr, 0, 0, 64, 32, Color4B(0, 0, 255, 255));
        addTexels(list_, texture.get(), 0, 16, 0, 0.5f);
        addTexels(list_, texture.get(), 8, 24, 0.5f, 1);
        addTexels(list_, texture.get(), 16, 32, 0, 0.5f);
        list_.finish();
        ASSERT_EQ(list_.batches().size(), 2u);
        target_->render(list_);
    };
    const auto near = [](uint32_t pixel, int r, int g, int b) {
        return std::abs(int(pixel >> 24) - r) <= 2 && std::abs(int((pixel >> 16) & 0xFF) - g) <= 2 &&
               std::abs(int((pixel >> 8) & 0xFF) - b) <= 2;
    };
    draw();
    EXPECT_EQ(at(4, 16), kRed);
    EXPECT_TRUE(near(at(12, 16), 127, 128, 0)) << std::hex << at(12, 16);  // green over red
    EXPECT_EQ(at(20, 16), kRed);                                           // red over green over red
    EXPECT_TRUE(near(at(40, 16), 0, 0, 255));

    // The red texel turned half transparent: it must now blend over blue.
    texture->updatePixels(2, 1, {255, 0, 0, 128, 0, 255, 0, 128});
    draw();
    EXPECT_TRUE(near(at(4, 16), 128, 0, 127)) << std::hex << at(4, 16);
}

TEST_F(DrawListRendererTest, ClipRectangleLimitsDrawing) {
    auto fill = FillNode::create();
    const Mat4 identity;
    // Design points, y up from the bottom row: x 8 ... 24, y 8 ... 24.
    list_.pushClip(identity, Rect(8, 8, 16, 16));
    list_.queueNode(fill.get(), &identity);
    list_.popClip();
    list_.finish();
    ASSERT_FALSE(list_.batches().empty());
    EXPECT_TRUE(list_.batches().front().clipped);
    target_->render(list_);
    EXPECT_EQ(at(16, 16), kGreen);
    EXPECT_EQ(at(9, 9), kGreen);
    EXPECT_EQ(at(4, 16), kBlack);
    EXPECT_EQ(at(16, 4), kBlack);
    EXPECT_EQ(at(30, 16), kBlack);
    EXPECT_EQ(at(16, 28), kBlack);
}

TEST_F(DrawListRendererTest, ChangedTexturePixelsAreUploadedAgain) {
    auto texture = solidTexture(1, 1, {kRed});
    addRect(list_, texture.get(), 0, 0, 64, 32, Color4B(255, 255, 255, 255));
    list_.finish();
    target_->render(list_);
    EXPECT_EQ(at(5, 5), kRed);
    texture->updatePixels(1, 1, {0, 0, 255, 255});
    target_->render(list_);
    EXPECT_EQ(at(5, 5), kBlue);
    texture->updatePixels(2, 1, {0, 255, 0, 255, 0, 255, 0, 255});  // a new size needs a new SDL texture
    target_->render(list_);
    EXPECT_EQ(at(5, 5), kGreen);
}

TEST_F(DrawListRendererTest, ATextureOutlivesItsRendererAndMovesToAnother) {
    auto texture = solidTexture(1, 1, {kBlue});
    addRect(list_, texture.get(), 0, 0, 64, 32, Color4B(255, 255, 255, 255));
    list_.finish();
    target_->render(list_);
    target_.reset();  // the SDL texture dies with its renderer; the slot must not touch it again
    std::string whyNot;
    auto second = OffscreenRenderer::create(OffscreenRenderer::Kind::Software, 64, 32, whyNot);
    ASSERT_NE(second, nullptr);
    second->render(list_);
    EXPECT_EQ(second->pixel(5, 5), kBlue);
}

TEST(DrawListRendererBackdrop, FillsTheWholeTargetAroundTheFramesViewport) {
    // A 64 x 32 target with the frame letterboxed into its middle 32 x 32.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    auto at = [&](int x, int y) { return static_cast<const uint32_t*>(surface->pixels)[y * surface->w + x]; };
    const SDL_Rect box{16, 0, 32, 32};
    DrawList list;
    list.begin(Size(32, 32), 1.0f, nullptr);
    addRect(list, nullptr, 0, 0, 32, 32, Color4B(255, 0, 0, 255));
    list.finish();
    {
        SdlDrawListRenderer drawer(sdl);
        SDL_RenderSetViewport(sdl, &box);
        drawer.render(list);
        EXPECT_EQ(at(4, 10), kBlack);  // no backdrop: black bars

        drawer.setBackdrop(solidTexture(1, 1, {kBlue}));
        drawer.render(list);
        EXPECT_EQ(at(4, 10), kBlue);
        EXPECT_EQ(at(60, 30), kBlue);
        EXPECT_EQ(at(30, 10), kRed);  // the frame over it, still in its viewport
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// A renderer that releases the engine's pixels draws what one that keeps
// them draws, through uploads, new pixels and new parameters; the texture
// holds no pixels of its own after each frame.
TEST(DrawListRendererRelease, DrawsWhatAKeepingRendererDrawsWithoutTheEnginesCopy) {
    struct Target {
        explicit Target(bool release) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
            sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
            drawer = sdl ? std::make_unique<SdlDrawListRenderer>(sdl) : nullptr;
            if (drawer) {
                drawer->setReleasesPixels(release);
            }
            texture = solidTexture(2, 1, {kRed, 0x00FF0080});
        }
        ~Target() {
            drawer.reset();
            SDL_DestroyRenderer(sdl);
            SDL_FreeSurface(surface);
        }
        // Blue, then the opaque texel, the translucent one over it and the
        // opaque one again: copied and blended quads in one batch.
        std::vector<uint32_t> draw() {
            DrawList list;
            list.begin(Size(64, 32), 1.0f, nullptr);
            addRect(list, nullptr, 0, 0, 64, 32, Color4B(0, 0, 255, 255));
            addTexels(list, texture.get(), 0, 16, 0, 0.5f);
            addTexels(list, texture.get(), 8, 24, 0.5f, 1);
            addTexels(list, texture.get(), 16, 32, 0, 0.5f);
            list.finish();
            drawer->render(list);
            const auto* pixels = static_cast<const uint32_t*>(surface->pixels);
            return {pixels, pixels + 64 * 32};
        }
        SDL_Surface* surface = nullptr;
        SDL_Renderer* sdl = nullptr;
        std::unique_ptr<SdlDrawListRenderer> drawer;
        RefPtr<Texture> texture;
    };
    Target keeping(false), releasing(true);
    ASSERT_NE(keeping.drawer, nullptr) << SDL_GetError();
    ASSERT_NE(releasing.drawer, nullptr) << SDL_GetError();
    const auto sameFrame = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(releasing.draw(), keeping.draw());
        EXPECT_TRUE(keeping.texture->hasPixels());
        EXPECT_FALSE(releasing.texture->hasPixels());
        EXPECT_EQ(releasing.texture->getPixelsWide(), 2);
    };
    sameFrame("first upload");
    sameFrame("drawn again");
    TextureParams linear;
    keeping.texture->setTexParameters(linear);
    releasing.texture->setTexParameters(linear);
    sameFrame("new parameters, no new pixels");
    for (Target* target : {&keeping, &releasing}) {
        target->texture->updatePixels(2, 1, {255, 0, 0, 128, 0, 255, 0, 255});
    }
    sameFrame("new pixels: the opaque texel turned translucent and the other opaque");
}

}  // namespace
}  // namespace engine
