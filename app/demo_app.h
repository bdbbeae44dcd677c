#pragma once

#include "engine/application.h"

// The program's application until the game's screens exist: it opens the
// window the way the game will (720 x 1280 design, frame zoom 0.5, fixed
// width), adds the search path "res" and shows the demo scene.
class DemoApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
