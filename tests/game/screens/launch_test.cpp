// The application's launch run for real on the headless front end, and its
// background, foreground and orderly end.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <thread>

#include "backends/headless_front_end.h"
#include "engine/label.h"
#include "engine/texture_container.h"
#include "gated_decoder.h"
#include "records/save.h"
#include "screen_base/base_scene.h"
#include "screens/app_delegate.h"
#include "screens/main_scene.h"
#include "support/screens_fixture.h"

namespace {

using Step = AppDelegate::LaunchStep;
using Kind = engine::RecordingAudio::Call::Kind;

class Launch : public ScreensTest {
protected:
    void TearDown() override {
        AppDelegate::setLaunchObserver({});
        ScreensTest::TearDown();
    }

    // Runs the application until the frame at `seconds`, which it writes to
    // `screenshot` before it ends.
    int runFor(double seconds, const std::string& screenshot) {
        engine::HeadlessFrontEnd frontEnd;
        app.requestScreenshot(screenshot, seconds);
        const int code = app.run(frontEnd, harness.stage());
        title = frontEnd.title();
        return code;
    }

    AppDelegate app;
    std::string title;
};

TEST_F(Launch, RecordsLoadBeforeTheAtlasesAndTheLanguageIsChosenAfter) {
    GameSaveData stored;
    stored.wins[0] = 7;
    stored.games[0] = 9;
    Save::saveData(&stored, kGameSaveKey);
    ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(5)));
    app.setLanguageOverride(9);

    std::vector<Step> steps;
    AppDelegate::setLaunchObserver([&](Step step) {
        steps.push_back(step);
        const size_t pending = engine::TextureCache::shared().pendingLoads();
        switch (step) {
            case Step::LoadData:
                EXPECT_EQ(Config::gameSaveData.wins[0], 0);
                EXPECT_FALSE(engine::Files::shared().searchPaths().empty());  // "res" is in
                break;
            case Step::LoadTextures:
                EXPECT_EQ(Config::gameSaveData.wins[0], 7);
                EXPECT_EQ(pending, 0u);
                break;
            case Step::Language:
                EXPECT_EQ(pending, Config::textureList.size());
                EXPECT_NE(Config::rc, &Config::_rc[9]);
                break;
            case Step::FirstScreen:
                EXPECT_EQ(Config::rc, &Config::_rc[9]);
                break;
            default:
                break;
        }
    });
    ASSERT_EQ(runFor(0.1, (dir_ / "launch.png").string()), 0);

    EXPECT_EQ(steps, (std::vector<Step>{Step::View, Step::TextureKey, Step::SearchPath, Step::LoadData,
                                        Step::LoadTextures, Step::Language, Step::Seed, Step::FirstScreen}));
    EXPECT_EQ(title, "Kelvara");
    EXPECT_EQ(harness.stage().getFrameSize(), engine::Size(360, 640));  // 720 x 1280 at zoom 0.5
    EXPECT_DOUBLE_EQ(harness.stage().getAnimationInterval(), 1.0 / 60.0);
    ASSERT_NE(harness.stage().getRunningScene(), nullptr);
    EXPECT_EQ(harness.findAll<MainScene>().size(), 1u);
}

TEST_F(Launch, TheFirstFrameShowsTheLoadingTextBeforeAnyAtlasHasDecoded) {
    // The loader is held for the first frames, until the screen's fade-in
    // is over; the run ends with the frame the gate opens in, so no atlas
    // can be in before the picture is taken.
    const std::shared_ptr<GatedDecoder> gate = GatedDecoder::install();
    MainScene::resetProcessState();
    const int frames = 21;  // 0.35 s
    harness.stage().getScheduler().scheduleOnce([gate](float) { gate->open(); }, &harness,
                                                (frames - 0.5f) / 60, "OpenTheLoader");
    const std::string shot = (dir_ / "first.png").string();
    ASSERT_EQ(runFor(frames / 60.0, shot), 0);

    for (const LoadTextureInfo& info : Config::textureList) {
        EXPECT_FALSE(info.loaded) << info.name;
    }
    const std::vector<MainScene*> menus = harness.findAll<MainScene>();
    ASSERT_EQ(menus.size(), 1u);
    const auto* loading = dynamic_cast<const engine::Label*>(menus[0]->getLoading());
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(menus[0]->getTitleLetters().empty());

    // On the picture: the sky at the top, the light text at the middle.
    const auto png = engine::Files::shared().readBytes(shot);
    ASSERT_TRUE(png);
    engine::Image image;
    std::string error;
    ASSERT_TRUE(engine::currentPlatform().images->decode(*png, image, error)) << error;
    auto pixel = [&](engine::Vec2 design) {
        const int x = int(design.x / 2), y = image.height - 1 - int(design.y / 2);
        const uint8_t* p = &image.rgba[size_t(y * image.width + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> sky = pixel({360, 1200});
    EXPECT_GT(sky[2], sky[0] + 60);  // blue
    int textPixels = 0;
    const engine::Rect box = loading->getBoundingBox();
    for (float x = box.getMinX(); x < box.getMaxX(); x += 2) {
        const std::array<int, 3> p = pixel({x, box.getMidY() + 100});
        textPixels += p[0] > 235 && p[1] > 235 && p[2] > 235 ? 1 : 0;
    }
    EXPECT_GT(textPixels, 10);
}

TEST_F(Launch, TexturesPreparedWithTheBuildKeyLoadAfterLaunch) {
    const auto png =
        engine::Files::shared().readBytes(std::string(KELVARA_BINARY_DIR) + "/res/local/kelv1_back1_0.png");
    ASSERT_TRUE(png);
    const engine::TextureKey key = {KELVARA_TEXTURE_KEY};
    const std::vector<uint8_t> sealed = engine::encryptTexture(*png, key, 0x1234);
    const std::string sealedPath = (dir_ / "sealed.png").string();
    std::ofstream(sealedPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(sealed.data()), sealed.size());

    ASSERT_EQ(runFor(0.1, (dir_ / "launch.png").string()), 0);
    EXPECT_TRUE(engine::TextureCache::shared().addImage(sealedPath));
}

TEST_F(Launch, EveryAtlasAnnouncesItselfAndAllCountAsLoadedOnlyAfterTheSeventh) {
    std::vector<bool> allLoadedAtEachEvent;
    harness.stage().getEventDispatcher().addCustomEventListener(
        "CE_TEXTURE_LOADED", [&] { allLoadedAtEachEvent.push_back(Config::isAllTextureLoaded()); });
    EXPECT_FALSE(Config::isAllTextureLoaded());

    // The run's frames take no real time: let the loader thread finish
    // before the first frame, so that every load completes during the run.
    AppDelegate::setLaunchObserver([](Step step) {
        if (step == Step::Language) {
            engine::TextureCache::shared().waitForLoader();
        }
    });
    ASSERT_EQ(runFor(2.0, (dir_ / "start.png").string()), 0);

    EXPECT_EQ(allLoadedAtEachEvent, (std::vector<bool>{false, false, false, false, false, false, true}));
    // The frames are in, and the atlas images are held by them, not by the cache.
    EXPECT_NE(engine::FrameCache::shared().getSpriteFrameByName("kelv1_cell_normal_0.png"), nullptr);
    EXPECT_EQ(engine::TextureCache::shared().getTextureForKey("plist/kelv1_atlas_0.png"), nullptr);
}

// The application object's hooks, with a base screen running on the harness.
class BackgroundAndForeground : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        harness.runScene(BaseScene::createScene());
    }
    AppDelegate app;
};

TEST_F(BackgroundAndForeground, GoingAwayStopsTheLoopPausesTheMusicAndSavesTheRecords) {
    engine::Audio::shared().playBackgroundMusic("sound/bgm.mp3");
    audio->clear();
    Config::gameSaveData.wins[1] = 3;
    Config::bGameSaveDirty = true;
    auto sent = countEvent("CE_COME_TO_BACKGROUND");

    app.applicationDidEnterBackground();

    EXPECT_FALSE(harness.stage().isAnimating());
    EXPECT_EQ(musicCalls(), (std::vector<Kind>{Kind::PauseMusic}));
    EXPECT_EQ(*sent, 1);
    EXPECT_FALSE(Config::bGameSaveDirty);
    EXPECT_EQ(savedRecord<GameSaveData>(kGameSaveKey).wins[1], 3);
}

TEST_F(BackgroundAndForeground, ComingBackRestartsTheLoopAndResumesTheMusicOnlyWhenItIsOn) {
    for (uint8_t musicOn : {1, 0}) {
        SCOPED_TRACE(int(musicOn));
        Config::gameSaveData.musicOn = musicOn;
        engine::Audio::shared().playBackgroundMusic("sound/bgm.mp3");
        app.applicationDidEnterBackground();
        audio->clear();
        auto sent = countEvent("CE_COME_TO_FOREGROUND");

        app.applicationWillEnterForeground();

        EXPECT_TRUE(harness.stage().isAnimating());
        EXPECT_EQ(musicCalls(), musicOn ? std::vector<Kind>{Kind::ResumeMusic} : std::vector<Kind>{});
        EXPECT_EQ(*sent, 1);
    }
}

TEST_F(Launch, AnOrderlyEndSavesWhatIsDirtyAndWaitsForTheSaves) {
    Config::levelUnlocked.set(5);
    Config::bLevelSaveDirty = true;
    // A save held back on its worker for a while must still be waited for.
    Save::setWorkerHook([](const char*) { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });

    EXPECT_TRUE(AppDelegate::finish());

    EXPECT_FALSE(Config::bLevelSaveDirty);
    EXPECT_EQ(savedRecord<CryptoNum>(kLevelUnlockedKey).get(), 5u);
}

}  // namespace
