// The desktop front end on SDL's dummy video driver: a real SDL window and
// event queue without a display (the renderer falls back to software), with
// SDL events pushed as the window system would send them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/desktop_front_end.h"
#include "backends/renderer_choice.h"
#include "backends/window_size.h"
#include "engine/detached.h"
#include "engine/events.h"
#include "engine/settings_store.h"
#include "engine/stage.h"

namespace engine {
namespace {

// Each test gets a store directory of its own, while the video driver is set for the whole suite.
// The push helpers put events on SDL's queue, and nothing reaches a stage until the test calls
// pollEvents on its front end.
class DesktopFrontEndTest : public ::testing::Test {
protected:
    // Only for this suite: the program runs that other tests start must see
    // the real display.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    static void TearDownTestSuite() { unsetenv("SDL_VIDEODRIVER"); }
    // The window keeps its size in the settings store: a store of the test's own.
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array; dataDir_ takes a copy that outlives it.
        char pattern[] = "/tmp/kelvara_window_XXXXXX";
        dataDir_ = mkdtemp(pattern);
        SettingsStore::setDataDirectory(dataDir_);
    }
    void TearDown() override {
        // The directory is set through a static call and so outlasts the fixture; it is changed
        // before the directory it named is removed.
        SettingsStore::setDataDirectory("");
        std::filesystem::remove_all(dataDir_);
    }

    // SDL_PushEvent answers 1 when the event is queued, 0 when a filter drops it and a negative
    // number on an error, so comparing with 1 catches both failures. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Takes x and y in window coordinates, not frame pixels. Fields not set here stay zero, the
    // button state among them, so only the type tells a press from a release.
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
    // Queues a press and its release, so one call makes two events.
    void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            e.key.keysym.mod = mod;
            push(e);
        }
    }

    std::string dataDir_;
};

TEST(WindowZoom, TheLargestZoomWhoseWindowFitsTheUsableArea) {
    // The smaller of the width and height ratios wins, then it is held within 0.5 and 2. For 600 x
    // 3000 the width gives 600 / 720 = 0.833 and the height 2920 / 1280 = 2.28, so 0.833; for 800
    // x 600 the height gives 520 / 1280 = 0.41, raised to 0.5.
    const struct {
        WindowSize usable;
        float zoom;
    } cases[] = {
        // The usable height less the frame's 80 points, over the view's 1280.
        {{1366, 768}, 0.5375f},   {{1440, 900}, 0.640625f},
        {{1920, 1080}, 0.78125f}, {{1920, 1040}, 0.75f},
        {{2560, 1440}, 1.0625f},  {{600, 3000}, 600.0f / 720.0f},  // a narrow display limits by its width
        {{5000, 3000}, 2.0f},                                      // no larger than twice
        {{800, 600}, 0.5f},                                        // nothing fits: the smallest
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(chooseWindowZoom(720, 1280, c.usable), c.zoom)
            << c.usable.width << "x" << c.usable.height;
    }
}

TEST(RendererChoice, OpenGlFirstOnlyWhereItReachesAGpuAndTheAskedOneBeforeAll) {
    using Choices = std::vector<std::string>;
    // The GPU flag sets the basic order; a name asked for moves to the front and is not repeated
    // later. Without a GPU the order is software, opengl, opengles2, so asking for opengl gives
    // opengl, software, opengles2.
    const struct {
        const char* asked;
        bool gpu;
        Choices choices;
    } cases[] = {
        {"", true, {"opengl", "opengles2", "software"}},
        {"", false, {"software", "opengl", "opengles2"}},
        {"opengl", false, {"opengl", "software", "opengles2"}},
        {"software", true, {"software", "opengl", "opengles2"}},
        {"direct3d",
         true,
         {"direct3d", "opengl", "opengles2", "software"}},  // not here: tried, then the rest
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rendererChoices(c.asked, c.gpu), c.choices) << '"' << c.asked << "\" " << c.gpu;
    }
}

TEST_F(DesktopFrontEndTest, OpensAWindowAndFallsBackToTheSoftwareRenderer) {
    DesktopFrontEnd front(DesktopOptions{.scale = 0.25f});
    ASSERT_TRUE(front.createView("Kelvara", 720, 1280, 0.5f));
    EXPECT_TRUE(front.hasView());
    // 720 x 0.25 = 180 and 1280 x 0.25 = 320; the zoom of 0.5 would have given 360 x 640.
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

    // Pumping first brings waiting window events into the queue, so that the flush removes them
    // too. Left there, a start-up event could show up in the changes checked below.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(front.sdlWindow(), &width, &height);
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, width / 2, height / 2);  // the middle of the window
    pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, width / 2, height / 2);
    pushMouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
    pushMouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    // One poll has to take in all five queued events: the touch, both buttons and the lost focus
    // are checked after it.
    const FrontEndEvents changes = front.pollEvents(stage, 0);
    stage.step(1.0f / 60);

    EXPECT_TRUE(changes.enteredBackground);
    EXPECT_FALSE(changes.quit);
    ASSERT_EQ(began.size(), 1u) << "the left button must make exactly one touch";
    EXPECT_EQ(began[0].first, kMouseTouchId);
    // The middle of the window is the middle of the 720 x 1280 view, in points: twice the frame's
    // pixel position of (180, 320).
    EXPECT_NEAR(began[0].second.x, 360, 1);
    EXPECT_NEAR(began[0].second.y, 640, 1);
    EXPECT_EQ(ended, 1);
    // Both buttons reach the mouse listener, in the order released, though only the left one also
    // made a touch.
    EXPECT_EQ(mouseButtonsUp, (std::vector<int>{kMouseLeft, kMouseRight}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_TRUE(front.pollEvents(stage, 0).quit);
}

TEST_F(DesktopFrontEndTest, TheWindowOpensAtTheSizeItWasLastLeftAt) {
    {
        DesktopFrontEnd front;
        ASSERT_TRUE(front.createView("t", 720, 1280, 0.5f));
        Stage stage(Size(360, 640));
        // Kept once it has rested half a second, while the window is still open...
        SDL_SetWindowSize(front.sdlWindow(), 400, 500);
        // The first poll notices the new size and the second, 600 ms later, finds it unchanged for
        // long enough to keep.
        front.pollEvents(stage, 0);
        SDL_Delay(600);
        front.pollEvents(stage, 0);
        // The size is saved by detached work, so the store is read only after that has finished.
        ASSERT_TRUE(waitForDetached(std::chrono::seconds(5)));
        EXPECT_EQ(loadWindowSize({}), (WindowSize{400, 500}));
        // ... or when the window goes.
        SDL_SetWindowSize(front.sdlWindow(), 500, 600);
        // No half second passes after this poll, so 500 x 600 can only be kept by the front end's
        // destruction at the end of the block.
        front.pollEvents(stage, 0);
    }
    DesktopFrontEnd front;
    ASSERT_TRUE(front.createView("t", 720, 1280, 0.5f));
    // The height limits: 600 / 1280 = 0.46875 is less than 500 / 720 = 0.694, and 720 x 0.46875 =
    // 337.5 rounds to 338.
    EXPECT_EQ(front.frameHeight(), 600);  // the game's shape, letterboxed in 500 x 600
    EXPECT_EQ(front.frameWidth(), 338);

    // --scale wins over the kept size.
    DesktopFrontEnd scaled(DesktopOptions{.scale = 0.25f});
    ASSERT_TRUE(scaled.createView("t", 720, 1280, 0.5f));
    EXPECT_EQ(scaled.frameHeight(), 320);
}

TEST_F(DesktopFrontEndTest, F11AndAltEnterToggleFullScreenAndTheGameHearsNeither) {
    DesktopFrontEnd front;
    ASSERT_TRUE(front.createView("t", 720, 1280, 0.5f));
    Stage stage(Size(static_cast<float>(front.frameWidth()), static_cast<float>(front.frameHeight())));
    auto scene = Scene::create();
    int keys = 0;
    auto listener = KeyListener::create();
    listener->onKeyPressed = [&](KeyCode) { ++keys; };
    listener->onKeyReleased = [&](KeyCode) { ++keys; };
    stage.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene.get());
    stage.runWithScene(scene);
    stage.step(0);
    SDL_Window* window = front.sdlWindow();
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this is true for
    // either kind of full screen.
    auto fullscreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };

    // Each press toggles the state the one before it left, so the order of the rows matters: on,
    // off, on.
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        bool full;
    } presses[] = {
        {SDLK_F11, KMOD_NONE, true}, {SDLK_RETURN, KMOD_LALT, false}, {SDLK_KP_ENTER, KMOD_RALT, true}};
    for (const auto& p : presses) {
        pushKey(p.key, p.mod);
        front.pollEvents(stage, 0);
        stage.step(1.0f / 60);
        EXPECT_EQ(fullscreen(), p.full) << SDL_GetKeyName(p.key);
    }
    // Releases are counted as well, so the front end must hold back both halves of each shortcut.
    EXPECT_EQ(keys, 0);
    pushKey(SDLK_RETURN);  // without Alt it is the game's
    front.pollEvents(stage, 0);
    stage.step(1.0f / 60);
    EXPECT_EQ(keys, 2);
}

}  // namespace
}  // namespace engine
