#pragma once

// Raw input as a backend reports it, and the touch the dispatcher hands to
// listeners.

#include <cstdint>

#include "engine/geometry.h"

namespace engine {

enum class KeyCode : uint16_t {
    None,
    Back,  // the phone's back key
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Plus,   // + or = (its unshifted key), and the keypad's +
    Minus,  // - and the keypad's -
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Other,
};

// Mouse buttons as the game numbers them.
enum MouseButton : int { kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2 };

// Touch id of a left mouse button held down, whether the backend makes the
// touch or the stage's mouse emulation does (see Stage::setMouseEmulatesTouch).
inline constexpr int kMouseTouchId = 1000;

// One input event from a backend. `point` is a window position in pixels,
// y down, origin top left. Queued with Stage::queueInput and handled at the
// start of the next Stage::step.
struct InputEvent {
    enum class Type : uint8_t {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        MouseDown,
        MouseUp,
        MouseMove,
        MouseWheel,
        KeyDown,
        KeyUp,
    };
    Type type = Type::TouchBegan;
    int id = 0;      // touch id (touch events)
    int button = 0;  // MouseButton (mouse down / up)
    Vec2 point;      // pixels, y down
    Vec2 scroll;     // wheel: x, and y positive when turned towards the user
    KeyCode key = KeyCode::None;
};

// One finger (or the emulating mouse). Locations in design coordinates
// (points, y up, origin bottom left).
class Touch {
public:
    int getId() const { return _id; }
    // The left mouse button rather than a finger.
    bool isMouse() const { return _id == kMouseTouchId; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }

    // For the stage (and tests building touches by hand).
    void begin(int id, Vec2 location) {
        _id = id;
        _location = _previous = _start = location;
    }
    void moveTo(Vec2 location) {
        _previous = _location;
        _location = location;
    }

private:
    int _id = 0;
    Vec2 _location, _previous, _start;
};

}  // namespace engine
