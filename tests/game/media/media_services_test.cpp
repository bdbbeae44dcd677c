// Config's atlases and music, with the real decoder and the built assets.

#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/detached.h"
#include "screen_base/base_scene.h"
#include "support/screens_fixture.h"

namespace {

using Kind = engine::RecordingAudio::Call::Kind;

// Tests here start work through Config, let finishLoads complete it where textures are involved,
// and then judge it by the shared caches or by the calls the audio recorder kept.
class MediaServices : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        useSharedCaches();
    }
    // Lets the loader thread finish, then one frame runs the completions.
    void finishLoads() {
        // The wait must come before the step. A frame run while the loader is still busy could
        // miss completions that are not queued yet.
        engine::TextureCache::shared().waitForLoader();
        harness.step();
    }
};

TEST_F(MediaServices, AtlasesPlainImagesAndMissingImagesAllEndLoadedAndAnnounced) {
    harness.runScene(engine::Scene::create());
    // The counter is in place before the first load starts, so no announcement can slip past it.
    auto announced = countEvent("CE_TEXTURE_LOADED");
    LoadTextureInfo atlas{"plist/kelv1_atlas_0"};
    LoadTextureInfo plain{"local/kelv1_back1_0", 1};
    LoadTextureInfo missing{"plist/no_such_atlas"};
    Config::loadTexture(atlas);
    Config::loadTexture(plain);
    Config::loadTexture(missing);
    // Completion runs on the main thread in a later frame, never at once.
    EXPECT_FALSE(atlas.loaded);

    finishLoads();

    EXPECT_TRUE(atlas.loaded && plain.loaded && missing.loaded);
    EXPECT_EQ(*announced, 3);
    // The two kinds leave different things behind. The atlas's texture is not found under its own
    // image name, but its frames are in the frame cache. The plain image stays in the texture
    // cache under its path plus .png.
    EXPECT_EQ(engine::TextureCache::shared().getTextureForKey("plist/kelv1_atlas_0.png"), nullptr);
    EXPECT_NE(engine::TextureCache::shared().getTextureForKey("local/kelv1_back1_0.png"), nullptr);
    // The main menu's title letters come first, in atlas 0.
    EXPECT_NE(engine::FrameCache::shared().getSpriteFrameByName("kelv1_title1_0.png"), nullptr);
}

TEST_F(MediaServices, MusicFollowsTheSwitchAndWhatTheAudioEngineReports) {
    enum class Op { Play, Resume, Stop };
    const struct {
        Op op;
        bool musicOn;
        bool playing;
        // The complete list of calls expected, in order. An empty list means that the request must
        // not reach the audio backend.
        std::vector<Kind> calls;
    } cases[] = {
        {Op::Play, true, false, {Kind::PlayMusic}},
        {Op::Play, true, true, {Kind::ResumeMusic}},
        {Op::Play, false, false, {}},
        {Op::Resume, true, false, {Kind::ResumeMusic}},
        {Op::Resume, false, false, {}},
        {Op::Stop, true, true, {Kind::PauseMusic}},
        {Op::Stop, false, true, {Kind::PauseMusic}},  // whatever the switch says
        {Op::Stop, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.op) << " on " << c.musicOn << " playing " << c.playing);
        // Music left over from the row before would change the result, so it is stopped first and
        // started again only where the row wants it playing.
        engine::Audio::shared().stopBackgroundMusic();
        if (c.playing) {
            engine::Audio::shared().playBackgroundMusic("sound/bgm.mp3");
        }
        // Drops the calls made by the preparation above, leaving just those of the operation under
        // test.
        audio->clear();
        Config::gameSaveData.musicOn = c.musicOn;
        switch (c.op) {
            case Op::Play:
                Config::playBackgroundMusic();
                break;
            case Op::Resume:
                Config::resumeBackgroundMusic();
                break;
            case Op::Stop:
                Config::stopBackgroundMusic();
                break;
        }
        EXPECT_EQ(musicCalls(), c.calls);
    }
    // A start plays the game's music, looped.
    engine::Audio::shared().stopBackgroundMusic();
    audio->clear();
    Config::gameSaveData.musicOn = 1;
    Config::playBackgroundMusic();
    ASSERT_EQ(audio->calls().size(), 1u);
    // Comparing only the end keeps the check independent of the directory the assets are in.
    EXPECT_TRUE(audio->calls()[0].path.ends_with("res/sound/bgm.mp3"));
    EXPECT_TRUE(audio->calls()[0].loop);
}

}  // namespace
