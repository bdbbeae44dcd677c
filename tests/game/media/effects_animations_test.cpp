// Config's media helpers: effects on their workers, frame animations from
// the frame cache, and the shake.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "config/config.h"
#include "engine/actions.h"
#include "engine/animation_cache.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/detached.h"
#include "engine/files.h"
#include "engine/frame_cache.h"
#include "engine/stage.h"

namespace {

using namespace std::chrono_literals;

// Covers effects played by detached workers, frame animations built from cached frames, and the
// shake of a node. The effect tests install a recording audio engine and wait for the workers
// before they read its calls. The animation tests fill the frame cache with numbered frames and
// compare the result by pointer. The shake test replays the same random series to know each target
// in advance. Much of the state sits in shared objects, which is why the fixtures clean up in
// their destructors.
class PlayEffect : public ::testing::Test {
protected:
    PlayEffect() {
        // The process id keeps test processes running side by side from deleting each other's
        // files.
        dir = std::filesystem::temp_directory_path() / ("kelvara_effects_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "sound");
        // The file stays empty, since the tests compare its path and never its content.
        std::ofstream(dir / "sound" / "btn.mp3");
        engine::Files::shared().addSearchPath(dir.string(), true);
        engine::Audio::shared().reset();
        engine::installPlatform({nullptr, nullptr, audio});
    }
    ~PlayEffect() override {
        // Workers may still hold the audio engine or look up the file, so they get up to five
        // seconds to finish before both are taken away.
        engine::waitForDetached(5s);
        engine::resetPlatform();
        engine::Audio::shared().reset();
        Config::gameSaveData.effectsOn = 1;
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::shared_ptr<engine::RecordingAudio> audio = std::make_shared<engine::RecordingAudio>();
};

TEST_F(PlayEffect, WithEffectsOffNothingPlaysAndNoWorkerStarts) {
    // A worker left over from earlier would spoil the count of zero below.
    ASSERT_TRUE(engine::waitForDetached(5s));
    Config::gameSaveData.effectsOn = 0;
    Config::playEffect("sound/btn.mp3", false, 1.0f, 0.0f, 1.0f);
    // A worker that had already finished would escape this count, but its call would still show up
    // in the recorder below.
    EXPECT_EQ(engine::detachedInFlight(), 0u);
    engine::waitForDetached(5s);
    EXPECT_TRUE(audio->calls().empty());
}

TEST_F(PlayEffect, WithEffectsOnAWorkerPlaysTheEffectAsAsked) {
    Config::gameSaveData.effectsOn = 1;
    std::string name = "sound/btn.mp3";
    Config::playEffect(name.c_str(), true, 1.5f, -0.5f, 0.25f);
    name.assign("overwritten");  // the worker must not depend on the caller's text
    ASSERT_TRUE(engine::waitForDetached(5s));
    const std::vector<engine::RecordingAudio::Call> calls = audio->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, engine::RecordingAudio::Call::Kind::PlayEffect);
    // The caller gave a relative name; the audio engine gets the full path found through the
    // search path.
    EXPECT_EQ(std::filesystem::path(calls[0].path), dir / "sound" / "btn.mp3");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_FLOAT_EQ(calls[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(calls[0].pan, -0.5f);
    EXPECT_FLOAT_EQ(calls[0].gain, 0.25f);
}

TEST_F(PlayEffect, WorkersStillStartingWhenTheAudioEngineStopsDoNotReachIt) {
    Config::gameSaveData.effectsOn = 1;
    for (int i = 0; i < 50; ++i) {
        Config::playEffect("sound/btn.mp3", false, 1.0f, 0.0f, 1.0f);
    }
    engine::Audio::shared().shutdown();
    for (int i = 0; i < 20; ++i) {
        Config::playEffect("sound/btn.mp3", false, 1.0f, 0.0f, 1.0f);
    }
    ASSERT_TRUE(engine::waitForDetached(5s));
    EXPECT_EQ(audio->callsAfterShutdown(), 0);
    // The first fifty race with the shutdown, so anywhere from 0 to 50 of them may have played.
    // The twenty started afterwards must add none, hence a limit and not an exact count.
    EXPECT_LE(audio->effectsPlayed().size(), 50u);
}

class GetOrCreateAnimation : public ::testing::Test {
protected:
    ~GetOrCreateAnimation() override {
        engine::AnimationCache::shared().removeAllAnimations();
        engine::FrameCache::shared().removeAllSpriteFrames();
    }
    // Both ends are included, and the frames share one texture of 2 x 2 pixels at 4 bytes each,
    // hence 16 bytes.
    void addFrames(int first, int last) {
        engine::RefPtr<engine::Texture> texture =
            engine::Texture::create(2, 2, std::vector<uint8_t>(16, 255));
        for (int i = first; i <= last; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "boom_%02d.png", i);
            engine::FrameCache::shared().addSpriteFrame(engine::SpriteFrame::create(texture), name);
        }
    }
    static engine::SpriteFrame* frame(int i) {
        char name[64];
        std::snprintf(name, sizeof name, "boom_%02d.png", i);
        return engine::FrameCache::shared().getSpriteFrameByName(name);
    }
};

TEST_F(GetOrCreateAnimation, SkipsMissingLeadingFramesAndEndsAtTheFirstGap) {
    // The search starts at 1, passes over 1 and 2, and takes 3 to 10, which makes 8 frames. Number
    // 11 is missing, so 12 to 14 are left out although the range runs to 23.
    addFrames(3, 10);
    addFrames(12, 14);
    engine::RefPtr<engine::Animation> animation =
        Config::getOrCreateAnimation("boom", "boom_%02d.png", 1, 23, 1.5f);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->getFrames().size(), 8u);
    EXPECT_EQ(animation->getFrames().front().get(), frame(3));
    EXPECT_EQ(animation->getFrames().back().get(), frame(10));
    // The last argument is the time of the whole animation: 1.5 over 8 frames is 0.1875 each.
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 1.5f / 8);
    EXPECT_TRUE(animation->getRestoreOriginalFrame());

    // The second call answers the cached animation without looking frames up.
    engine::FrameCache::shared().removeAllSpriteFrames();
    EXPECT_EQ(Config::getOrCreateAnimation("boom", "boom_%02d.png", 1, 23, 1.5f), animation);
}

TEST_F(GetOrCreateAnimation, NoFrameInTheSearchedRangeGivesNullAndCachesNothing) {
    // With 3 as the last index the search ends at 4, just short of frame 5.
    addFrames(5, 6);
    EXPECT_EQ(Config::getOrCreateAnimation("boom", "boom_%02d.png", 1, 3, 1.0f), nullptr);
    EXPECT_EQ(engine::AnimationCache::shared().getAnimation("boom"), nullptr);
    // The search looks one index past the last: with 4 as the last, frame 5 is found.
    engine::RefPtr<engine::Animation> animation =
        Config::getOrCreateAnimation("boom", "boom_%02d.png", 1, 4, 1.0f);
    ASSERT_TRUE(animation);
    // Frame 6 is taken too, although it lies past the last index, so here that index limits the
    // search for the first frame and not the run after it.
    EXPECT_EQ(animation->getFrames().size(), 2u);
}

TEST(ShakeNode, StepsAtLeastOneFrameLongThroughRandomPointsAndBack) {
    engine::FakeClock clock;
    // The fake clock is put in place before the stage exists, so the stage never sees real time.
    engine::ScopedClock useClock(clock);
    engine::Stage stage;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(100, 200);
    scene->addChild(node);
    stage.runWithScene(scene);
    stage.step(0);

    // Duration 0.1 with step 0.01: the step becomes 0.016 and 0.1 / 0.016 - 1
    // = 5.25 gives 5 moves, the amplitude sliding from 2 towards 12.
    srand48(42);
    std::vector<engine::Vec2> targets;
    for (int i = 0; i < 5; ++i) {
        // The amplitude is 2 for the first move, 4 for the second and 10 for the fifth; 12 itself
        // is not reached.
        const float a = 12.0f * float(i) / 5 + 2.0f * (1 - float(i) / 5);
        // Scales a draw from 0 ... 2^31 - 1 to about -1 ... 1. x is drawn before y in a statement
        // of its own, because the order has to match the draws in shakeNode.
        const float rx = float(double(lrand48()) / 2147483648.0 * 2 - 1);
        const float ry = float(double(lrand48()) / 2147483648.0 * 2 - 1);
        targets.push_back(engine::Vec2(100, 200) + engine::Vec2(a * rx, a * ry));
    }
    // Seeding again gives shakeNode the same ten numbers, so nothing else may call lrand48 between
    // here and its draws.
    srand48(42);
    Config::shakeNode(node, 0.1f, 0.01f, 0.05f, 2.0f, 12.0f);
    stage.step(0.05f);  // the delay
    EXPECT_EQ(node->getPosition(), engine::Vec2(100, 200));
    for (const engine::Vec2& target : targets) {
        stage.step(0.016f);
        EXPECT_NEAR(node->getPosition().x, target.x, 1e-3);
        EXPECT_NEAR(node->getPosition().y, target.y, 1e-3);
    }
    // The five random moves are done but the action still runs: a sixth step leads back to the
    // start, and one more frame passes before the count must be zero.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    stage.step(0.016f);
    EXPECT_EQ(node->getPosition(), engine::Vec2(100, 200));
    stage.step(0.016f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
