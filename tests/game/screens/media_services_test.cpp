// Config's atlases, music, fade-in, button clicks and subtree walk, with the
// real decoder and the built assets.

#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/button.h"
#include "engine/detached.h"
#include "engine/sprite.h"
#include "screens/base/base_scene.h"
#include "screens_fixture.h"

namespace {

using Kind = engine::RecordingAudio::Call::Kind;

// Config, the texture cache and the frame cache are static or shared, so the tests set the
// switches they depend on before they act. Nothing is listened to: the sounds Config asks for are
// read back from the calls recorded in audio.
class MediaServices : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        useSharedCaches();
    }
    // Lets the loader thread finish, then one frame runs the completions.
    void finishLoads() {
        // The order matters: a frame run before the loader is done could miss a completion, and
        // the checks that follow would then depend on timing.
        engine::TextureCache::shared().waitForLoader();
        harness.step();
    }
};

// A missing image must end as loaded too, or a caller waiting for the whole list would wait
// forever. Hence three announcements for three requests, although one of them finds no file.
TEST_F(MediaServices, AtlasesPlainImagesAndMissingImagesAllEndLoadedAndAnnounced) {
    harness.runScene(engine::Scene::create());
    auto announced = countEvent("CE_TEXTURE_LOADED");
    // loadTexture returns before the work is done and the flags of these locals are set later, so
    // they must live until finishLoads has returned.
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
    // An atlas is not found under its path with .png added, as a plain image is. Its proof of
    // loading is a sprite frame in the frame cache.
    EXPECT_EQ(engine::TextureCache::shared().getTextureForKey("plist/kelv1_atlas_0.png"), nullptr);
    EXPECT_NE(engine::TextureCache::shared().getTextureForKey("local/kelv1_back1_0.png"), nullptr);
    // The main menu's title letters come first, in atlas 0.
    EXPECT_NE(engine::FrameCache::shared().getSpriteFrameByName("kelv1_title1_0.png"), nullptr);
}

// A play request turns into a resume while music is playing, and with the switch off neither play
// nor resume reaches the audio engine. A stop is sent as a pause, and only while music plays.
TEST_F(MediaServices, MusicFollowsTheSwitchAndWhatTheAudioEngineReports) {
    enum class Op { Play, Resume, Stop };
    const struct {
        Op op;
        bool musicOn;
        bool playing;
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
        // Stopping first keeps a row from inheriting the music of the row before it.
        engine::Audio::shared().stopBackgroundMusic();
        if (c.playing) {
            engine::Audio::shared().playBackgroundMusic("sound/bgm.mp3");
        }
        // Cleared after the preparation, so that the second row, say, holds only its ResumeMusic
        // and not the play call that set it up.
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
    EXPECT_TRUE(audio->calls()[0].path.ends_with("res/sound/bgm.mp3"));
    EXPECT_TRUE(audio->calls()[0].loop);
}

TEST_F(MediaServices, ScreensEnteredTwiceQuicklyFadeInUnderOneBlackSprite) {
    engine::RefPtr<engine::Scene> scene = BaseScene::createScene();
    engine::Node* screen = scene->getChildren().front().get();
    harness.runScene(scene);
    harness.advance(0.1);
    // The first scene stays on the stack below the new one, which is why popScene can bring it
    // back and have it entered a second time.
    harness.runScene(engine::Scene::create());  // leaves ...
    harness.stage().popScene();                 // ... and comes back
    harness.step();

    std::vector<engine::Node*> fades;
    for (const auto& child : screen->getChildren()) {
        if (child->getName() == "transition_fade_in") {
            fades.push_back(child.get());
        }
    }
    ASSERT_EQ(fades.size(), 1u);
    auto* fade = dynamic_cast<engine::Sprite*>(fades[0]);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getTexture(), nullptr);
    EXPECT_EQ(fade->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(fade->getContentSize(), engine::Size(720, 1280));
    EXPECT_EQ(fade->getGlobalZOrder(), 10000.0f);
    // Centred on the screen although the base screen is lifted by 100 points.
    EXPECT_EQ(fade->getPosition(), engine::Vec2(360, 540));
    EXPECT_LT(fade->getOpacity(), 255);

    harness.advance(0.3);
    EXPECT_EQ(screen->getChildByName("transition_fade_in"), nullptr);
}

TEST_F(MediaServices, EveryButtonOfTheSubtreeClicksWhenATouchEndsInsideIt) {
    Config::gameSaveData.effectsOn = 1;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Node> box = engine::Node::create();
    engine::RefPtr<engine::Button> button = engine::Button::create();
    button->setContentSize({200, 100});
    button->setPosition(360, 640);
    int clicks = 0;
    button->setClickHandler([&](engine::Widget*) { ++clicks; });
    box->addChild(button);
    scene->addChild(box);
    harness.runScene(scene);

    // Only the scene is handed over, so the button is reached through box, two levels down. Its
    // click handler must survive, as the count of clicks shows.
    Config::addEffectToBtn(scene.get());
    harness.tap({360, 640});
    harness.drag({360, 640}, {360, 900});  // lifted outside: no click, no sound
    ASSERT_TRUE(engine::waitForDetached(std::chrono::seconds(5)));

    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(audio->effectsPlayed().size(), 1u);
    EXPECT_TRUE(audio->effectsPlayed()[0].ends_with("res/sound/btn.mp3"));
}

TEST_F(MediaServices, VisitNodeGoesDepthFirstInDrawingOrderIncludingChildrenAddedOnTheWay) {
    auto named = [](const char* name) {
        engine::RefPtr<engine::Node> node = engine::Node::create();
        node->setName(name);
        return node;
    };
    engine::RefPtr<engine::Node> root = named("root");
    engine::RefPtr<engine::Node> a = named("a");
    engine::RefPtr<engine::Node> b = named("b");
    a->addChild(named("a1"));
    root->addChild(a, 2);
    root->addChild(b, 1);

    std::vector<std::string> seen;
    // The child added to b during its own visit is seen only if the walk reads a node's children
    // after calling the function on that node.
    Config::visitNode(root.get(), [&](engine::Node* node) {
        seen.push_back(node->getName());
        if (node->getName() == "b") {
            node->addChild(named("b-new"));
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "b", "b-new", "a", "a1"}));
}

}  // namespace
