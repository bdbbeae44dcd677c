// The media caches at work inside running frames: an atlas loaded in the
// background the way the game loads its seven, and frame animations on its frames.

#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/animation_cache.h"
#include "engine/files.h"
#include "engine/frame_cache.h"
#include "engine/main_thread.h"
#include "engine/texture_cache.h"
#include "harness/harness.h"
#include "media_fixture.h"

namespace {

using media_test::TempDir;

// Decodes "W H" into a W x H image whose pixel (x, y) has red = x, green = y.
class GridDecoder : public engine::ImageDecoder {
public:
    bool decode(std::span<const std::uint8_t> bytes, engine::Image& out, std::string& error) override {
        // The copy supplies the terminating zero that sscanf needs, since a span of bytes carries
        // none.
        const std::string text(bytes.begin(), bytes.end());
        if (std::sscanf(text.c_str(), "%d %d", &out.width, &out.height) != 2) {
            error = "not a grid";
            return false;
        }
        // Rows are appended from y = 0, four bytes a pixel, so `out.rgba` must arrive empty. For
        // "64 16" that makes 4,096 bytes. Coordinates above 255 would wrap in the red and green
        // bytes.
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                out.rgba.insert(out.rgba.end(), {std::uint8_t(x), std::uint8_t(y), 0, 255});
            }
        }
        return true;
    }
};

// Gives one key and its dict for the plist's "frames" dict, always a 16 x 16 cell in the top row:
// x = 32 yields {{32,0},{16,16}}.
std::string frameEntry(const std::string& name, int x) {
    return "<key>" + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
           ",0},{16,16}}</string></dict>";
}

class AtlasStageTest : public ::testing::Test {
protected:
    // The decoder is installed before a test can ask for an image. The cell frame sits at x = 0
    // and the explosion frames at 16, 32 and 48, which fills the 64 pixel width exactly.
    void SetUp() override {
        engine::discardMainThreadTasks();
        engine::installPlatform({.images = std::make_shared<GridDecoder>()});
        std::string frames = frameEntry("kelv1_cell_normal_0.png", 0);
        for (int i = 1; i <= 3; ++i) {
            frames += frameEntry("kelv1_explosion0_0" + std::to_string(i) + ".png", 16 * i);
        }
        dir.write("res/plist/kelv1_atlas_0.png", "64 16");
        dir.write("res/plist/kelv1_atlas_0.plist",
                  "<plist><dict><key>frames</key><dict>" + frames + "</dict></dict></plist>");
        // `files` refers to the shared instance, so settings from elsewhere are cleared first.
        // With "res" as a search path, the tests can name "plist/..." for what was written under
        // "res/plist/".
        files.reset();
        files.setAssetRoot(dir.path().string());
        files.addSearchPath("res");
    }
    // The caches, the task queue and the platform are shared by the whole process, and what stays
    // in them would reach the next test. A queued completion is the worst leftover, as it refers
    // to this fixture and to a local of the load function.
    void TearDown() override {
        engine::TextureCache::shared().reset();
        engine::FrameCache::shared().removeAllSpriteFrames();
        engine::AnimationCache::shared().removeAllAnimations();
        engine::discardMainThreadTasks();
        engine::resetPlatform();
        files.reset();
    }

    // Loads the atlas as the game does: frames added and the texture dropped
    // from the texture cache in the completion. Returns the frame counter of
    // the step that ran the completion.
    std::uint64_t loadAtlasInBackground() {
        std::uint64_t completedIn = 0;
        engine::TextureCache::shared().addImageAsync(
            "plist/kelv1_atlas_0.png", [&](engine::Texture* texture) {
                // Read inside the completion, because after the step the counter may already have
                // moved on. The result stays 0 if the completion never runs.
                completedIn = harness.stage().getFrameCount();
                // The frames have to be added while the cache still holds the texture. Once it is
                // removed there, the frames are what keeps it alive.
                engine::FrameCache::shared().addSpriteFramesWithFile("plist/kelv1_atlas_0.plist", texture);
                engine::TextureCache::shared().removeTexture(texture);
            });
        // Waiting for the loader first makes the outcome independent of thread timing: the decoded
        // image is ready, and a single step is enough to deliver it.
        engine::TextureCache::shared().waitForLoader();
        harness.step();
        return completedIn;
    }

    // Members are destroyed in reverse order, so the harness goes before the directory holding the
    // files.
    TempDir dir;
    engine::Files& files = engine::Files::shared();
    Harness harness;
};

TEST_F(AtlasStageTest, BackgroundLoadCompletesInTheNextStepAndFramesKeepTheTexture) {
    harness.runScene(engine::Scene::create());
    // No step runs between this reading and the load, so the two numbers match only if the
    // completion comes before another frame is counted.
    const std::uint64_t requestedIn = harness.stage().getFrameCount();
    EXPECT_EQ(loadAtlasInBackground(), requestedIn) << "the completion runs at the start of the next step";
    EXPECT_EQ(engine::TextureCache::shared().textureCount(), 0u);
    engine::SpriteFrame* frame = engine::FrameCache::shared().getSpriteFrameByName("kelv1_explosion0_02.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture()->getPixelsWide(), 64);
    EXPECT_EQ(frame->getRect(), engine::Rect(32, 0, 16, 16));
}

TEST_F(AtlasStageTest, AnimateShowsEachFrameAndPutsTheOriginalBack) {
    engine::Scene* scene = harness.runScene(engine::Scene::create());
    loadAtlasInBackground();
    engine::FrameCache& frames = engine::FrameCache::shared();
    auto animation = engine::Animation::create({}, 0.1f);
    for (int i = 1; i <= 3; ++i) {
        animation->addSpriteFrame(
            frames.getSpriteFrameByName("kelv1_explosion0_0" + std::to_string(i) + ".png"));
    }
    animation->setRestoreOriginalFrame(true);
    engine::AnimationCache::shared().addAnimation(animation, "explosion0");

    // The cache hands back the same object that was added, so the flag set here changes the shared
    // animation. It is set in each pass before the action is created, and a new sprite starts each
    // pass from the cell frame.
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restoring" : "keeping the last frame");
        engine::Animation* cached = engine::AnimationCache::shared().getAnimation("explosion0");
        ASSERT_EQ(cached, animation.get());
        cached->setRestoreOriginalFrame(restore);
        auto cell =
            engine::Sprite::createWithSpriteFrame(frames.getSpriteFrameByName("kelv1_cell_normal_0.png"));
        engine::Sprite* sprite = cell.get();
        scene->addChild(cell);
        sprite->runAction(engine::Animate::create(cached));

        std::vector<float> shownX;  // the atlas column of the frame drawn in each step
        // Three frames of 6 steps take 18, so 24 steps run well past the end. Samples 7 and 13 lie
        // one step inside the second and third frames, clear of the changes at 6 and 12.
        for (int step = 0; step < 24; ++step) {
            harness.step();
            shownX.push_back(sprite->getTextureRect().origin.x);
        }
        // 0.1 s per frame at 60 steps per second: 6 steps each, then the end.
        EXPECT_EQ(shownX[0], 16);
        EXPECT_EQ(shownX[7], 32);
        EXPECT_EQ(shownX[13], 48);
        EXPECT_EQ(shownX.back(), restore ? 0 : 48);
        // Compares the frame object as well as the rectangle: the sprite must hold the cached
        // frame itself, the cell's when restoring and the last explosion frame otherwise.
        EXPECT_EQ(sprite->getSpriteFrame(), frames.getSpriteFrameByName(restore ? "kelv1_cell_normal_0.png"
                                                                                : "kelv1_explosion0_03.png"));
        sprite->removeFromParent();
    }
}

}  // namespace
