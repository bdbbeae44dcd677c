#pragma once

// Screens on the headless harness with the real platform services (image
// decoding, text, a recording audio backend), the desktop host, the built
// assets under res/,
// a settings store of the test's own, and Config's records as on a first
// start. Everything the shared caches picked up is dropped afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "backends/platforms.h"
#include "config/config.h"
#include "engine/animation_cache.h"
#include "engine/audio.h"
#include "engine/files.h"
#include "engine/frame_cache.h"
#include "engine/host_bridge.h"
#include "engine/stage.h"
#include "engine/texture_cache.h"
#include "harness/harness.h"
#include "records/save.h"
#include "support/records_fixture.h"

class ScreensTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The screens and dialogs ask the host at fixed moments, up to their
        // destruction with the harness; the desktop's answers "none".
        engine::registerDesktopHost();
        audio = engine::installHeadlessPlatform();
        ASSERT_TRUE(audio);
        engine::Audio::shared().reset();
        engine::Files::shared().reset();
        engine::Files::shared().setAssetRoot(KELVARA_BINARY_DIR);
        for (LoadTextureInfo& info : Config::textureList) {
            info.loaded = false;
        }
    }
    void TearDown() override {
        // The screens still on the stage leave when the harness goes, after
        // the store is gone: nothing may be left for them to save.
        Config::bGameSaveDirty = Config::bLevelSaveDirty = false;
        engine::TextureCache::shared().reset();
        engine::FrameCache::shared().removeAllSpriteFrames();
        engine::AnimationCache::shared().removeAllAnimations();
        engine::Files::shared().reset();
        engine::Audio::shared().reset();
        engine::resetPlatform();
        RecordsTest::TearDown();
    }

    // What Sprite::create(file) and frame lookups use in the program.
    void useSharedCaches() {
        harness.stage().setSpriteSources(
            {[](const std::string& file) { return engine::TextureCache::shared().addImage(file); },
             [](const std::string& name) {
                 return engine::RefPtr<engine::SpriteFrame>(
                     engine::FrameCache::shared().getSpriteFrameByName(name));
             }});
        engine::Files::shared().addSearchPath("res");
    }

    // Counts a custom event from now on (heard whatever scene runs).
    std::shared_ptr<int> countEvent(const std::string& name) {
        auto count = std::make_shared<int>(0);
        harness.stage().getEventDispatcher().addCustomEventListener(name, [count] { ++*count; });
        return count;
    }

    // The record stored under `key` once every save under way has finished.
    template <class T>
    static T savedRecord(const char* key) {
        EXPECT_TRUE(Save::waitForSaves(std::chrono::seconds(5)));
        T record;
        EXPECT_TRUE(Save::loadData(&record, key)) << key;
        return record;
    }

    std::vector<engine::RecordingAudio::Call::Kind> musicCalls() const {
        std::vector<engine::RecordingAudio::Call::Kind> kinds;
        for (const engine::RecordingAudio::Call& call : audio->calls()) {
            using Kind = engine::RecordingAudio::Call::Kind;
            if (call.kind == Kind::PlayMusic || call.kind == Kind::PauseMusic ||
                call.kind == Kind::ResumeMusic || call.kind == Kind::StopMusic) {
                kinds.push_back(call.kind);
            }
        }
        return kinds;
    }

    std::shared_ptr<engine::RecordingAudio> audio;
    Harness harness;
};

namespace engine {
// Readable failures for rectangles.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x " << r.size.height << ")";
}
}  // namespace engine
