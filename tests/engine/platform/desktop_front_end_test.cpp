// The desktop front end on SDL's dummy video driver: a real SDL window and
// event queue without a display (the renderer falls back to software), with
// SDL events pushed as the window system would send them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "backends/desktop_front_end.h"
#include "engine/events.h"
#include "engine/stage.h"

namespace engine {
namespace {

class DesktopFrontEndTest : public ::testing::Test {
protected:
    // Only for this suite: the program runs that other tests start must see
    // the real display.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    static void TearDownTestSuite() { unsetenv("SDL_VIDEODRIVER"); }

    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void pushMouse(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void pushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
};

TEST_F(DesktopFrontEndTest, OpensAWindowAndFallsBackToTheSoftwareRenderer) {
    DesktopFrontEnd front(DesktopOptions{.scale = 0.25f});
    ASSERT_TRUE(front.createView("Kelvara", 720, 1280, 0.5f));
    EXPECT_TRUE(front.hasView());
    EXPECT_EQ(front.frameWidth(), 180);  // --scale replaces the zoom asked for
    EXPECT_EQ(front.frameHeight(), 320);
    EXPECT_EQ(front.rendererName(), "software");
    EXPECT_EQ(std::string(SDL_GetWindowTitle(SDL_GetWindowFromID(1))), "Kelvara");
}

TEST_F(DesktopFrontEndTest, MouseBecomesTouchZeroOnTheStageAndWindowChangesAreReported) {
    DesktopFrontEnd front;
    ASSERT_TRUE(front.createView("t", 720, 1280, 0.5f));
    Stage stage(Size(static_cast<float>(front.frameWidth()), static_cast<float>(front.frameHeight())));
    auto scene = Scene::create();
    std::vector<std::pair<int, Vec2>> began;
    int ended = 0;
    std::vector<int> mouseButtonsUp;
    auto touches = TouchListener::create();
    touches->onTouchBegan = [&](Touch* t) {
        began.emplace_back(t->getId(), t->getLocation());
        return true;
    };
    touches->onTouchEnded = [&](Touch*) { ++ended; };
    auto mouse = MouseListener::create();
    mouse->onMouseUp = [&](const MouseEvent& e) { mouseButtonsUp.push_back(e.button); };
    stage.getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene.get());
    stage.getEventDispatcher().addEventListenerWithSceneGraphPriority(mouse, scene.get());
    stage.runWithScene(scene);
    stage.step(0);

    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);             // the window's own start-up events
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 180, 320);  // the middle of the 360 x 640 window
    pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 180, 320);
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
    pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    const FrontEndEvents changes = front.pollEvents(stage, 0);
    stage.step(1.0f / 60);

    EXPECT_TRUE(changes.enteredBackground);
    EXPECT_FALSE(changes.quit);
    ASSERT_EQ(began.size(), 1u) << "the left button must make exactly one touch";
    EXPECT_EQ(began[0].first, 0);
    EXPECT_NEAR(began[0].second.x, 360, 1);
    EXPECT_NEAR(began[0].second.y, 640, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(mouseButtonsUp, (std::vector<int>{kMouseLeft, kMouseRight}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_TRUE(front.pollEvents(stage, 0).quit);
}

}  // namespace
}  // namespace engine
