/*
 * Starts the widget demo, and halts animation and music together while the program is in the
 * background.
 */
#include "demo_app.h"

#include "demo_scene.h"
#include "engine/audio.h"
#include "engine/files.h"
#include "engine/stage.h"

bool DemoApp::applicationDidFinishLaunching() {
    if (!hasView() && !createView("Kelvara", 720, 1280, 0.5f)) {
        return false;
    }
    engine::Stage& stage = *engine::Stage::current();
    stage.setAnimationInterval(1.0 / 60.0);
    // The search path goes in before the scene is built, because createDemoScene loads its atlases
    // by relative path.
    engine::Files::shared().addSearchPath("res");
    stage.runWithScene(createDemoScene());
    return true;
}

void DemoApp::applicationDidEnterBackground() {
    engine::Stage::current()->stopAnimation();
    engine::Audio::shared().pauseBackgroundMusic();
}

void DemoApp::applicationWillEnterForeground() {
    engine::Stage::current()->startAnimation();
    engine::Audio::shared().resumeBackgroundMusic();
}
