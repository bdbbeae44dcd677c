#pragma once

// AppDelegate: the game's application object. The engine calls its three
// hooks; the program makes one, runs it and then calls finish().
//
// Launch, in this order: the window "Kelvara" (720 x 1280 design points at
// frame zoom 0.5) unless a view exists, 1/60 s frames, the texture key (the
// build setting KELVARA_TEXTURE_KEY), the search path "res", the records
// (Config::loadData), the atlases in the background (Config::loadAllTexture),
// the device language (Config::checkLanguage), lrand48 seeded with the time
// in seconds, and the first screen (with the notice of screens/store_notice.h
// when the records cannot be saved). The stage keeps the design area 720
// points wide by itself (fixed width).
//
// Background: the frame loop stops, the music pauses and
// "CE_COME_TO_BACKGROUND" goes out (screens save their records on it).
// Foreground: the frame loop restarts, the music resumes if it is switched
// on, and "CE_COME_TO_FOREGROUND" goes out. Main thread only.

#include <chrono>
#include <functional>

#include "engine/application.h"

class AppDelegate : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The orderly end of the program, after run() has returned and the stage
    // is gone: starts the saves of the records still dirty, waits for every
    // save under way and then for the detached workers to end, each at most
    // `timeout`. False when something did not finish in time.
    static bool finish(std::chrono::milliseconds timeout = std::chrono::seconds(3));

    // The launch steps, as the observer below sees them.
    enum class LaunchStep {
        View,
        TextureKey,
        SearchPath,
        LoadData,
        LoadTextures,
        Language,
        Seed,
        FirstScreen
    };
    // Test hook: called before each launch step. Empty: no hook.
    using LaunchObserver = std::function<void(LaunchStep)>;
    static void setLaunchObserver(LaunchObserver observer);
};
