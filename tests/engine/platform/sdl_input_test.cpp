/*
 * Builds SDL events by hand and checks what SdlInputMapper turns them into, with no window or
 * device involved. The helpers fill in only the fields a test needs, and feed() passes a list
 * through the fixture's mapper in order, returning the input events while window changes collect
 * in changes_. The mapper remembers held buttons and fingers between events, so the order within a
 * list matters. Positions are expected in drawable pixels: the fixture's window has two pixels per
 * screen coordinate, which doubles mouse positions, while finger positions are fractions of the
 * whole window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "backends/sdl_input.h"

namespace engine {
namespace {

using Type = InputEvent::Type;

// Leaving `which` at 0 stands for a real mouse; SDL_TOUCH_MOUSEID marks an event that SDL made up
// from a touch.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    // A high-DPI window: 360 x 640 screen coordinates, 720 x 1280 pixels.
    void SetUp() override { mapper_.setSizes(360, 640, 720, 1280); }

    std::vector<InputEvent> feed(std::initializer_list<SDL_Event> events) {
        std::vector<InputEvent> out;
        for (const SDL_Event& e : events) {
            // The mapper appends to `out`, so one call gathers the events of the whole list.
            // changes_ is not cleared here; a test that looks at it resets it first.
            mapper_.map(e, out, changes_);
        }
        return out;
    }

    SdlInputMapper mapper_;
    FrontEndEvents changes_;
};

TEST_F(SdlInputTest, LeftMouseIsTheMouseTouchInDrawablePixels) {
    const auto out = feed({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), mouseMotion(30, 40),
                           mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40), mouseMotion(50, 60)});
    // While the left button is down, each mouse event yields a touch event followed by a mouse
    // event. The last motion comes after the release, so it gives a MouseMove alone: four SDL
    // events become seven.
    const std::vector<std::pair<Type, int>> expected{{Type::TouchBegan, kMouseTouchId},
                                                     {Type::MouseDown, 0},
                                                     {Type::TouchMoved, kMouseTouchId},
                                                     {Type::MouseMove, 0},
                                                     {Type::TouchEnded, kMouseTouchId},
                                                     {Type::MouseUp, 0},
                                                     {Type::MouseMove, 0}};
    // Stops the test on a mismatch, because the loop below indexes both lists by the same count.
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].type, expected[i].first) << i;
        // The second value of an expected pair is the button for MouseDown and MouseUp, and the id
        // for the other types.
        EXPECT_EQ(out[i].type == Type::MouseDown || out[i].type == Type::MouseUp ? out[i].button : out[i].id,
                  expected[i].second)
            << i;
    }
    EXPECT_EQ(out[0].point, Vec2(20, 40));  // window coordinates x 2
    EXPECT_EQ(out[4].point, Vec2(60, 80));
}

TEST_F(SdlInputTest, PositionsAreRelativeToTheLetterboxedView) {
    // A 1024 x 768 screen showing the game's 432 x 768 box in the middle.
    mapper_.setSizes(1024, 768, 1024, 768, 296, 0);
    const auto out = feed(
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 300, 10), finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    ASSERT_EQ(out.size(), 2u);
    // The box starts at (1024 - 432) / 2 = 296, so the mouse at x = 300 lands at 4 within it.
    EXPECT_EQ(out[0].point, Vec2(4, 10));
    // The finger's fractions apply to the full screen before the offset is taken off: 0.5 x 1024 -
    // 296 = 216, and 0.5 x 768 = 384.
    EXPECT_EQ(out[1].point, Vec2(216, 384));
}

TEST_F(SdlInputTest, RightAndMiddleButtonsAreMouseButtonsOnly) {
    const auto out = feed({mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5),
                           mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 5),
                           mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 5, 5)});
    // One event for each button change shows that no touch accompanies these buttons, unlike the
    // left one.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, Type::MouseDown);
    EXPECT_EQ(out[0].button, kMouseRight);
    EXPECT_EQ(out[1].type, Type::MouseUp);
    EXPECT_EQ(out[1].button, kMouseRight);
    EXPECT_EQ(out[2].button, kMouseMiddle);
}

TEST_F(SdlInputTest, MouseEventsSynthesisedFromTouchesAreDropped) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.which = SDL_TOUCH_MOUSEID;
    const auto out =
        feed({finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f),
              mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 180, 160, SDL_TOUCH_MOUSEID),
              mouseMotion(181, 161, SDL_TOUCH_MOUSEID), wheel, finger(SDL_FINGERUP, 77, 0.5f, 0.25f),
              mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 180, 160, SDL_TOUCH_MOUSEID)});
    // Of the six events only the two from the finger get through; letting the others pass would
    // report the same tap twice.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, Type::TouchBegan);
    // 0.5 x 720 = 360 and 0.25 x 1280 = 320.
    EXPECT_EQ(out[0].point, Vec2(360, 320));
    EXPECT_EQ(out[1].type, Type::TouchEnded);
    EXPECT_EQ(out[0].id, out[1].id);
}

TEST_F(SdlInputTest, FingersGetTheLowestFreeIdAboveTheMouse) {
    // Finger 900 takes id 1 and 901 takes id 2. Lifting 900 frees id 1, which 902 then picks up,
    // while 901 keeps its id for the later motion.
    const auto out = feed({finger(SDL_FINGERDOWN, 900, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 901, 0.2f, 0.2f),
                           finger(SDL_FINGERUP, 900, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 902, 0.3f, 0.3f),
                           finger(SDL_FINGERMOTION, 901, 0.5f, 0.5f), finger(SDL_FINGERMOTION, 12345, 0, 0)});
    ASSERT_EQ(out.size(), 5u);  // motion of an unknown finger is dropped
    EXPECT_EQ(out[0].id, 1);
    EXPECT_EQ(out[1].id, 2);
    EXPECT_EQ(out[2].id, 1);
    EXPECT_EQ(out[3].id, 1);  // id 1 was free again
    EXPECT_EQ(out[4].type, Type::TouchMoved);
    EXPECT_EQ(out[4].id, 2);
    EXPECT_EQ(out[4].point, Vec2(360, 640));
}

TEST_F(SdlInputTest, KeysBackAndReturn) {
    struct Case {
        SDL_Keycode sym;
        KeyCode expected;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, KeyCode::Back},     {SDLK_AC_BACK, KeyCode::Back}, {SDLK_RETURN, KeyCode::Return},
        {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_a, KeyCode::A},          {SDLK_z, KeyCode::Z},
        {SDLK_7, KeyCode::Num7},          {SDLK_F12, KeyCode::F12},      {SDLK_LEFT, KeyCode::Left},
        {SDLK_EQUALS, KeyCode::Plus},     {SDLK_KP_PLUS, KeyCode::Plus}, {SDLK_MINUS, KeyCode::Minus},
        {SDLK_KP_MINUS, KeyCode::Minus},  {SDLK_KP_0, KeyCode::Num0},    {SDLK_CAPSLOCK, KeyCode::Other}};
    for (const Case& c : cases) {
        // The second event is the same key with its repeat flag set, so three events must give
        // just a press and a release.
        const auto out = feed({key(SDL_KEYDOWN, c.sym), key(SDL_KEYDOWN, c.sym, 1), key(SDL_KEYUP, c.sym)});
        ASSERT_EQ(out.size(), 2u) << "a key repeat must be dropped";
        EXPECT_EQ(out[0].type, Type::KeyDown);
        EXPECT_EQ(out[1].type, Type::KeyUp);
        // The release has to carry the mapped key too, and the key's name in the message tells
        // which row failed.
        EXPECT_EQ(out[1].key, c.expected) << SDL_GetKeyName(c.sym);
    }
}

TEST_F(SdlInputTest, WheelTowardsTheUserIsPositive) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.0f;  // away from the user
    wheel.wheel.mouseX = 100;
    wheel.wheel.mouseY = 50;
    // Copied after the other fields are set, so the two events differ only in direction.
    SDL_Event flipped = wheel;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    const auto out = feed({wheel, flipped});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, Type::MouseWheel);
    // SDL's 1.0 away from the user becomes -1.0, and the flipped direction reverses the sign once
    // more.
    EXPECT_FLOAT_EQ(out[0].scroll.y, -1.0f);
    EXPECT_FLOAT_EQ(out[1].scroll.y, 1.0f);
    EXPECT_EQ(out[0].point, Vec2(200, 100));
}

TEST_F(SdlInputTest, WindowChangesBecomeBackgroundForegroundAndQuit) {
    struct Case {
        Uint8 what;
        bool background, foreground, quit, resized;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, true, false, false, false},
        {SDL_WINDOWEVENT_MINIMIZED, true, false, false, false},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false, true, false, false},
        {SDL_WINDOWEVENT_RESTORED, false, true, false, false},
        {SDL_WINDOWEVENT_CLOSE, false, false, true, false},
        {SDL_WINDOWEVENT_SIZE_CHANGED, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Clears the flags of the previous row, which would otherwise show up in this one.
        changes_ = {};
        // Window events report through changes_ alone and add nothing to the input list.
        EXPECT_TRUE(feed({windowEvent(c.what)}).empty());
        EXPECT_EQ(changes_.enteredBackground, c.background) << int(c.what);
        EXPECT_EQ(changes_.enteredForeground, c.foreground) << int(c.what);
        EXPECT_EQ(changes_.quit, c.quit) << int(c.what);
        EXPECT_EQ(changes_.frameSizeChanged, c.resized) << int(c.what);
    }
    // Minimised and restored in one poll ends in the foreground.
    changes_ = {};
    feed({windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_RESTORED)});
    // The later event has to withdraw the earlier flag, not merely add its own, or both would be
    // set after this poll.
    EXPECT_FALSE(changes_.enteredBackground);
    EXPECT_TRUE(changes_.enteredForeground);
}

}  // namespace
}  // namespace engine
