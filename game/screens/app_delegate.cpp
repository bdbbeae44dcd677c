/*
 * Drives the game's start, pause, resume and shutdown. Launch is one straight run in which reach()
 * reports each step to the observer before it happens, and a missing window or first screen ends
 * it with false. Pausing and resuming mirror each other: the frame loop, then the music, then a
 * custom event sent through the current stage. finish() blocks until the saves and the workers end
 * or time out.
 */
#include "screens/app_delegate.h"

#include <cstdlib>
#include <ctime>

#include "config/config.h"
#include "engine/audio.h"
#include "engine/detached.h"
#include "engine/files.h"
#include "engine/stage.h"
#include "engine/texture_cache.h"
#include "engine/texture_container.h"
#include "records/save.h"
#include "screens/main_scene.h"
#include "screens/store_notice.h"

namespace {

// Held in a function so that the observer is built at its first use, whatever the order in which
// static objects are set up.
AppDelegate::LaunchObserver& launchObserver() {
    static AppDelegate::LaunchObserver observer;
    return observer;
}

void reach(AppDelegate::LaunchStep step) {
    // Calling an empty std::function throws, hence the test.
    if (launchObserver()) {
        launchObserver()(step);
    }
}

// With no current stage the event is dropped.
void dispatch(const char* event) {
    if (engine::Stage* stage = engine::Stage::current()) {
        stage->getEventDispatcher().dispatchCustomEvent(event);
    }
}

}  // namespace

void AppDelegate::setLaunchObserver(LaunchObserver observer) {
    launchObserver() = std::move(observer);
}

bool AppDelegate::applicationDidFinishLaunching() {
    reach(LaunchStep::View);
    if (!hasView() && !createView("Kelvara", 720, 1280, 0.5f)) {
        return false;
    }
    engine::Stage& stage = *engine::Stage::current();
    stage.setAnimationInterval(1.0 / 60.0);

    reach(LaunchStep::TextureKey);
    const engine::TextureKey key = {KELVARA_TEXTURE_KEY};
    for (int part = 0; part < 4; ++part) {
        engine::TextureCache::shared().setTextureKeyPart(part, key[part]);
    }

    reach(LaunchStep::SearchPath);
    engine::Files::shared().addSearchPath("res");

    reach(LaunchStep::LoadData);
    Config::loadData();
    reach(LaunchStep::LoadTextures);
    Config::loadAllTexture();
    reach(LaunchStep::Language);
    Config::checkLanguage();
    reach(LaunchStep::Seed);
    srand48(long(std::time(nullptr)));

    reach(LaunchStep::FirstScreen);
    engine::RefPtr<engine::Scene> first = MainScene::createScene();
    if (!first) {
        return false;
    }
    stage.runWithScene(first);
    showStoreNotice(first.get());
    // The sky also fills the bars around the game in a window of another shape.
    // The load may end after this application: ask for the running one then.
    engine::TextureCache::shared().addImageAsync(BaseScene::kSkyImage, [](engine::Texture* sky) {
        if (engine::Application* app = engine::Application::getInstance(); app && sky) {
            app->setBackdrop(engine::RefPtr<engine::Texture>(sky));
        }
    });
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Stage::current()->stopAnimation();
    engine::Audio::shared().pauseBackgroundMusic();
    dispatch("CE_COME_TO_BACKGROUND");
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Stage::current()->startAnimation();
    Config::resumeBackgroundMusic();
    dispatch("CE_COME_TO_FOREGROUND");
}

bool AppDelegate::finish(std::chrono::milliseconds timeout) {
    Config::saveData();
    // The result is kept rather than returned at once, so the workers are waited for even after a
    // save timed out. The two waits together can take twice `timeout`, 6 s by default.
    const bool saved = Save::waitForSaves(timeout);
    // Also ends the idle worker threads, so that none outlives the program.
    return engine::waitForDetached(timeout) && saved;
}
