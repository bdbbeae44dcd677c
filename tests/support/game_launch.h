#pragma once

// The program's start as a player meets it, on a harness's stage: the real
// application launched on the headless front end for its first frames, then
// handed over to the harness once the main menu has its buttons.

#include <gtest/gtest.h>

#include <string>

#include "backends/headless_front_end.h"
#include "config/config.h"
#include "engine/animation_cache.h"
#include "engine/audio.h"
#include "engine/frame_cache.h"
#include "engine/texture_cache.h"
#include "harness/harness.h"
#include "screens/app_delegate.h"
#include "screens/main_scene.h"
#include "support/records_fixture.h"

// A new process as far as the game can tell: nothing loaded, no records in
// memory, the menu's process-wide state as at start.
inline void freshProcess() {
    resetRecords();
    engine::TextureCache::shared().reset();
    engine::FrameCache::shared().removeAllSpriteFrames();
    engine::AnimationCache::shared().removeAllAnimations();
    for (LoadTextureInfo& info : Config::textureList) {
        info.loaded = false;
    }
    MainScene::resetProcessState();
}

// The main menu when it is the running screen, else null.
inline MainScene* runningMainMenu(Harness& h) {
    engine::Scene* scene = h.stage().getRunningScene();
    return scene && !scene->getChildren().empty()
               ? dynamic_cast<MainScene*>(scene->getChildren().front().get())
               : nullptr;
}

// The program's launch on `h`'s stage, for its first frames (the first one
// written to `screenshot`); the atlases are decoded before the first frame
// so that none is lost when the run hands over to the harness, which plays
// from there on. Ends with the menu's buttons in place.
inline void launchGame(Harness& h, const std::string& screenshot) {
    AppDelegate::setLaunchObserver([](AppDelegate::LaunchStep step) {
        if (step == AppDelegate::LaunchStep::FirstScreen) {
            engine::TextureCache::shared().waitForLoader();
        }
    });
    {
        engine::HeadlessFrontEnd frontEnd;
        AppDelegate app;
        app.requestScreenshot(screenshot, 0.05);
        ASSERT_EQ(app.run(frontEnd, h.stage()), 0);
    }
    AppDelegate::setLaunchObserver({});
    engine::Audio::shared().reset();  // the run shut it down on its way out
    h.advance(2.2);                   // the menu's shortest loading time
    ASSERT_NE(runningMainMenu(h), nullptr);
    ASSERT_EQ(runningMainMenu(h)->getMenuBtns().size(), 3u);
    h.advance(1.5);  // the buttons have flown in
}
