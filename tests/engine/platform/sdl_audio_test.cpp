/*
 * Plays generated WAV tones, and the game's MP3 files when they are built, through SdlAudio and
 * checks what it reports about effects, music and its own lifetime. The fixture picks SDL's dummy
 * driver, writes a short and a long tone and creates one backend, which the tests then drive by
 * effect id. Sounds run in real time, so endings are polled with a deadline instead of being
 * expected at once. The tests of failed opens stand outside the fixture, because they choose the
 * driver themselves and need the mixer to be free.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl_audio.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit PCM WAV file of a sine tone.
void writeTone(const fs::path& path, double seconds) {
    const int rate = 22050;
    // At 22050 samples a second, 0.1 s gives 2205 frames, and so 4410 data bytes further down.
    const auto frames = static_cast<std::uint32_t>(rate * seconds);
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<std::int16_t>(8000 * std::sin(i * 440.0 * 2 * M_PI / rate));
    }
    const std::uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    // Fields go out in the machine's own byte order, which fits WAV's little-endian layout on a
    // little-endian host.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

bool waitFor(const std::function<bool()>& condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts.
    return condition();
}

// SDL_mixer on SDL's dummy audio driver: real decoding, mixing and channel
// bookkeeping at real speed, with no sound device needed.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before create(), since SDL reads the driver name when its audio starts.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test processes running side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("kelvara_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        writeTone(dir_ / "short.wav", 0.1);
        writeTone(dir_ / "long.wav", 3.0);
        audio_ = SdlAudio::create();
        ASSERT_NE(audio_, nullptr);
    }
    void TearDown() override {
        // The backend goes first, while the files it may be playing and the driver setting are
        // still there.
        audio_.reset();
        unsetenv("SDL_AUDIODRIVER");
        fs::remove_all(dir_);
    }
    std::string file(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::shared_ptr<SdlAudio> audio_;
};

TEST_F(SdlAudioTest, EffectsGetIdsAndStopByIdOrAtTheirEnd) {
    const unsigned shortOne = audio_->playEffect(file("short.wav"), false, 1.0f, 0.0f, 1.0f);
    const unsigned looped = audio_->playEffect(file("short.wav"), true, 1.0f, -1.0f, 0.5f);
    const unsigned other = audio_->playEffect(file("long.wav"), false, 1.0f, 1.0f, 1.0f);
    ASSERT_GT(shortOne, 0u);
    EXPECT_NE(shortOne, looped);
    EXPECT_TRUE(audio_->isEffectPlaying(other));
    EXPECT_TRUE(waitFor([&] { return !audio_->isEffectPlaying(shortOne); }, 2.0))
        << "a 0.1 s effect never ended";
    EXPECT_TRUE(audio_->isEffectPlaying(looped)) << "a looped effect ended with its sound";
    audio_->stopEffect(looped);
    EXPECT_FALSE(audio_->isEffectPlaying(looped));
    EXPECT_TRUE(audio_->isEffectPlaying(other)) << "stopping one id stopped another";
    audio_->stopEffect(shortOne);  // finished id: ignored
    audio_->stopEffect(9999);      // unknown id: ignored
    EXPECT_TRUE(audio_->isEffectPlaying(other));
}

TEST_F(SdlAudioTest, PitchChangesTheLengthAndBadInputPlaysNothing) {
    const unsigned fast = audio_->playEffect(file("long.wav"), false, 4.0f, 0.0f, 1.0f);
    const unsigned normal = audio_->playEffect(file("long.wav"), false, 1.0f, 0.0f, 1.0f);
    ASSERT_GT(fast, 0u);
    // At pitch 4 the 3 s tone lasts about 0.75 s, well inside the limit, while the one at normal
    // pitch must still be sounding afterwards.
    EXPECT_TRUE(waitFor([&] { return !audio_->isEffectPlaying(fast); }, 2.5));
    EXPECT_TRUE(audio_->isEffectPlaying(normal));
    EXPECT_EQ(audio_->playEffect(file("missing.wav"), false, 1.0f, 0.0f, 1.0f), 0u);
    // A pitch of 0 is refused with id 0, just like a missing file.
    EXPECT_EQ(audio_->playEffect(file("long.wav"), false, 0.0f, 0.0f, 1.0f), 0u);
}

TEST_F(SdlAudioTest, MusicPlaysPausesAndResumes) {
    EXPECT_FALSE(audio_->isMusicPlaying());
    audio_->playMusic(file("long.wav"), true);
    EXPECT_TRUE(audio_->isMusicPlaying());
    audio_->pauseMusic();
    EXPECT_FALSE(audio_->isMusicPlaying());
    audio_->resumeMusic();
    EXPECT_TRUE(audio_->isMusicPlaying());
    // Asking for music that cannot be loaded also ends the track that was playing.
    audio_->playMusic(file("missing.wav"), true);
    EXPECT_FALSE(audio_->isMusicPlaying());
}

TEST_F(SdlAudioTest, OnlyOneBackendHoldsTheMixerAtATime) {
    // The fixture's own backend is still open here, so a second one is refused.
    EXPECT_EQ(SdlAudio::create(), nullptr);
    audio_->shutdown();
    auto next = SdlAudio::create();
    ASSERT_NE(next, nullptr) << "a shut-down backend must give the device back";
    EXPECT_GT(next->playEffect(file("short.wav"), false, 1.0f, 0.0f, 1.0f), 0u);
}

// A device that cannot be opened (SDL's disk driver writing into a missing
// folder) gives no backend. What the failed opens leave behind must not
// keep a later open on the old driver, and once quit, SDL's audio is down.
TEST(SdlAudioFailedOpen, ALaterOpenStartsAfreshAndNothingIsLeftRunning) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/nonexistent-kelvara-dir/out.raw", 1);
    // Failing twice in a row checks that the second attempt copes with whatever the first left
    // initialised.
    EXPECT_EQ(SdlAudio::create(), nullptr);
    EXPECT_EQ(SdlAudio::create(), nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = SdlAudio::create();
    EXPECT_NE(audio, nullptr);
    audio.reset();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    EXPECT_EQ(SdlAudio::create(), nullptr);
    // The last open failed, so no backend object exists whose end could bring SDL's audio down.
    SdlAudio::quitSubsystemsLeftByFailedOpens();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_AUDIODRIVER");
}

// With no such sound device, ALSA's own error lines stay off stderr: only
// the one-line note that there is no sound reaches the player's terminal.
TEST(SdlAudioFailedOpen, OnlyTheGamesNoteReachesStderr) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "kelvara_no_such_device", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SdlAudio::create(), nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    SdlAudio::quitSubsystemsLeftByFailedOpens();
    unsetenv("AUDIODEV");
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    // Searching backwards from position 0 can match only at the very start of the text.
    EXPECT_EQ(printed.rfind("[kelvara] no sound: ", 0), 0u) << printed;
}

TEST_F(SdlAudioTest, PlaysTheGamesMp3EffectsAndMusic) {
    const fs::path res = fs::path(KELVARA_BINARY_DIR) / "res" / "sound";
    if (!fs::exists(res / "btn.mp3") || !fs::exists(res / "bgm.mp3")) {
        GTEST_SKIP() << "the generated sounds are not built in " << res;
    }
    const unsigned click = audio_->playEffect((res / "btn.mp3").string(), false, 1.0f, 0.0f, 1.0f);
    EXPECT_GT(click, 0u) << "an MP3 effect did not decode";
    EXPECT_TRUE(audio_->isEffectPlaying(click));
    audio_->playMusic((res / "bgm.mp3").string(), true);
    EXPECT_TRUE(audio_->isMusicPlaying()) << "MP3 music did not start";
}

TEST_F(SdlAudioTest, ShutdownWhileWorkersStartEffectsIsSafe) {
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        // Eight threads each start and stop 50 effects, every fifth one looped, with pitches of
        // 1.0, 1.1 and 1.2 in turn. Shutdown lands somewhere among these calls, so later ones may
        // get id 0 and pass it on to stopEffect().
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const unsigned id =
                    audio_->playEffect(file("short.wav"), i % 5 == 0, 1.0f + 0.1f * (i % 3), 0, 1);
                audio_->stopEffect(id);
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio_->shutdown();
    for (std::thread& w : workers) {
        // The workers use the fixture's backend and files, so they must finish before the test
        // returns and TearDown() removes both.
        w.join();
    }
    EXPECT_EQ(audio_->playEffect(file("short.wav"), false, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_FALSE(audio_->isMusicPlaying());
}

}  // namespace
}  // namespace engine
