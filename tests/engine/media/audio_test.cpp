/*
 * Drives the shared engine::Audio against a RecordingAudio backend, so no sound is needed: a test
 * makes requests through Audio, then reads the recorder's call list and its music and loop state.
 * Audio stands between the two, turning asset names into full paths through the shared Files and
 * clamping values before they reach the backend. Both singletons outlive a test, so the fixture
 * prepares and clears them around it. The last test swaps in a slower backend and shuts Audio down
 * while several threads are starting effects.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/files.h"
#include "media_fixture.h"

namespace {

using Kind = engine::RecordingAudio::Call::Kind;
using media_test::LogCapture;
using media_test::TempDir;

class AudioTest : public ::testing::Test {
protected:
    // The recorder is new for each test and the tests count calls from zero, so nothing done here
    // may leave a call in it. The sound files hold dummy text, which is enough because only their
    // paths reach the recorder.
    void SetUp() override {
        dir.write("res/sound/btn.mp3", "fake");
        dir.write("res/sound/bgm.mp3", "fake");
        engine::Files::shared().reset();
        engine::Files::shared().setAssetRoot(dir.path().string());
        engine::Files::shared().addSearchPath("res");
        engine::installPlatform({.audio = recorder});
        audio.reset();
    }
    // The shutdown test leaves the singleton shut down and other tests install their own platform
    // state, so both are cleared here as well as in SetUp.
    void TearDown() override {
        engine::resetPlatform();
        audio.reset();
        engine::Files::shared().reset();
    }

    // The recorder receives the resolved path, not the asset name, so expectations must be built
    // from the temporary folder.
    std::string soundPath(const char* name) const { return (dir.path() / "res/sound" / name).string(); }

    TempDir dir;
    std::shared_ptr<engine::RecordingAudio> recorder = std::make_shared<engine::RecordingAudio>();
    engine::Audio& audio = engine::Audio::shared();
};

TEST_F(AudioTest, EffectsResolveTheirFileAndPassEveryParameter) {
    const unsigned first = audio.playEffect("sound/btn.mp3");
    // Pan and gain are out of range on purpose, to show clamping: -3 arrives as -1 and 2 as 1,
    // while pitch 1.5 goes through unchanged.
    const unsigned second = audio.playEffect("sound/btn.mp3", true, 1.5f, -3.0f, 2.0f);
    // An id of 0 means that nothing was started, so real effects need ids that are non-zero and
    // distinct.
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);

    const auto calls = recorder->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, soundPath("btn.mp3"));
    EXPECT_FALSE(calls[0].loop);
    EXPECT_EQ(calls[0].pitch, 1.0f);
    EXPECT_EQ(calls[0].pan, 0.0f);
    EXPECT_EQ(calls[0].gain, 1.0f);
    EXPECT_TRUE(calls[1].loop);
    EXPECT_EQ(calls[1].pitch, 1.5f);
    EXPECT_EQ(calls[1].pan, -1.0f) << "pan is clamped to -1 ... 1";
    EXPECT_EQ(calls[1].gain, 1.0f) << "gain is clamped to 0 ... 1";

    // The first effect is absent because it was started without looping.
    EXPECT_EQ(recorder->loopingEffects(), std::vector<unsigned>{second});
    audio.stopEffect(second);
    EXPECT_TRUE(recorder->loopingEffects().empty());
}

TEST_F(AudioTest, MissingFileOrNoBackendPlaysNothing) {
    {
        LogCapture log;
        EXPECT_EQ(audio.playEffect("sound/none.mp3"), 0u);
        audio.playBackgroundMusic("sound/none.mp3");
        // One line for the effect and one for the music: a missing file is reported once per
        // request.
        EXPECT_EQ(log.lines().size(), 2u);
    }
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // From here the files do exist, so the 0 and the silent music can only come from having no
    // backend.
    engine::resetPlatform();
    EXPECT_EQ(audio.playEffect("sound/btn.mp3"), 0u);
    audio.playBackgroundMusic("sound/bgm.mp3");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(AudioTest, MusicPlaysPausesResumesAndStops) {
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("sound/bgm.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(recorder->currentMusic(), soundPath("bgm.mp3"));
    // The caller never asked for looping; Audio requests it for background music by itself.
    EXPECT_TRUE(recorder->calls().back().loop);
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "resume without paused music starts nothing";
}

// The call history is bounded, but the current music and the looping effects must survive after
// the calls that started them have dropped out of it.
TEST(RecordingAudioTest, KeepsOnlyTheLatestCallsButAllTheState) {
    engine::RecordingAudio recorder;
    const unsigned looping = recorder.playEffect("loop.mp3", true, 1, 0, 1);
    recorder.playMusic("bgm.mp3", true);
    const std::size_t more = engine::RecordingAudio::kKeptCalls + 5;
    auto effect = [](std::size_t i) { return std::to_string(i).append(".mp3"); };
    for (std::size_t i = 0; i < more; ++i) {
        recorder.playEffect(effect(i), false, 1, 0, 1);
    }
    const auto calls = recorder.calls();
    ASSERT_EQ(calls.size(), engine::RecordingAudio::kKeptCalls);
    // There are kKeptCalls + 7 calls in all, so seven drop out. Two of those came before the loop,
    // which leaves 5.mp3 as the oldest one kept.
    EXPECT_EQ(calls.front().path, effect(7 - 2));  // the looping effect, the music and five effects went
    EXPECT_EQ(calls.back().path, effect(more - 1));
    // Ids run on by one per effect and music uses none up: 0.mp3 gets looping + 1, so the last one
    // gets looping + more.
    EXPECT_EQ(calls.back().id, looping + more);
    EXPECT_EQ(recorder.effectsPlayed().size(), engine::RecordingAudio::kKeptCalls);
    EXPECT_EQ(recorder.currentMusic(), "bgm.mp3");
    EXPECT_EQ(recorder.loopingEffects(), std::vector<unsigned>{looping});
}

TEST_F(AudioTest, VolumesAreClampedAndPassedOn) {
    audio.setEffectsVolume(0.25f);
    audio.setBackgroundMusicVolume(7.0f);
    // 0.25 is exact in binary, so comparing floats for equality holds here.
    EXPECT_EQ(audio.effectsVolume(), 0.25f);
    EXPECT_EQ(audio.backgroundMusicVolume(), 1.0f);
    audio.setEffectsVolume(-1.0f);
    EXPECT_EQ(audio.effectsVolume(), 0.0f);
    const auto calls = recorder->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::EffectsVolume);
    EXPECT_EQ(calls[0].volume, 0.25f);
    EXPECT_EQ(calls[1].kind, Kind::MusicVolume);
    EXPECT_EQ(calls[1].volume, 1.0f);
    EXPECT_EQ(calls[2].volume, 0.0f);
}

// A backend whose effects take a while to start, like decoding an MP3.
class SlowAudio : public engine::RecordingAudio {
public:
    // The sleep comes before the recording, which opens a gap between Audio calling the backend
    // and the effect being noted. A shutdown let through in that gap would put the effect after
    // Shutdown in the history.
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        return RecordingAudio::playEffect(path, loop, pitch, pan, gain);
    }
};

TEST_F(AudioTest, ShutdownWhileWorkersStartEffectsIsSafe) {
    auto slow = std::make_shared<SlowAudio>();
    engine::installPlatform({.audio = slow});
    std::atomic<bool> stop = false;
    std::atomic<int> playedAfterShutdown = 0;
    std::vector<std::thread> workers;
    for (int i = 0; i < 6; ++i) {
        workers.emplace_back([&] {
            while (!stop) {
                // Sampled before the call, because an effect already under way when shutdown
                // arrives may still return a real id. Only a call begun after shutdown must give
                // 0.
                const bool wasDown = audio.isShutDown();
                if (audio.playEffect("sound/btn.mp3") != 0 && wasDown) {
                    ++playedAfterShutdown;
                }
            }
        });
    }
    // Gives the workers time to be in the middle of starting effects when shutdown comes; the
    // later 10 ms lets them keep trying afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    audio.shutdown();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    // The workers use this function's locals by reference, so they must end before the results are
    // read and the locals go away.
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Without an effect before the shutdown, the checks below would pass without having tested
    // anything.
    EXPECT_FALSE(slow->effectsPlayed().empty());
    EXPECT_EQ(slow->calls().back().kind, Kind::Shutdown);
    EXPECT_EQ(slow->callsAfterShutdown(), 0);
    EXPECT_EQ(playedAfterShutdown, 0);
    EXPECT_EQ(audio.playEffect("sound/btn.mp3"), 0u);
}

}  // namespace
