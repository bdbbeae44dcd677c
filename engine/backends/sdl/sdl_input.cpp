/*
 * Turns SDL events into the engine's input events and into flags for the application's own state.
 * SdlInputMapper::map takes one SDL event at a time: pointer, wheel and key events are appended to
 * a list, while quit, focus, size and repaint events only set flags. Positions come out in
 * drawable pixels relative to the view's origin, so setSizes has to run before the first event and
 * again whenever the window, drawable or view changes. Between calls the mapper remembers whether
 * the left button is down and which small touch id each finger holds.
 */
#include "backends/sdl_input.h"

#include <SDL.h>

#include <algorithm>

namespace engine {
namespace {

// Letters, digits and F1 to F12 are mapped by their distance from the first of their run, so
// SDLK_c, two after SDLK_a, becomes KeyCode::A + 2. This needs those runs in KeyCode to be
// unbroken and in the same order as SDL's.
KeyCode keyFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Num0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_PLUS:
        // SDL reports the key without Shift, so on layouts where plus is Shift and equals, the
        // press arrives as equals.
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return KeyCode::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return KeyCode::Minus;
        case SDLK_KP_0:
            return KeyCode::Num0;
        default:
            return KeyCode::Other;
    }
}

// Gives -1 for buttons the engine has no number for, such as the side buttons; map drops those
// events.
int mouseButtonFor(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return kMouseLeft;
        case SDL_BUTTON_RIGHT:
            return kMouseRight;
        case SDL_BUTTON_MIDDLE:
            return kMouseMiddle;
        default:
            return -1;
    }
}

InputEvent touchEvent(InputEvent::Type type, int id, Vec2 point) {
    InputEvent e;
    e.type = type;
    e.id = id;
    e.point = point;
    return e;
}

InputEvent mouseEvent(InputEvent::Type type, int button, Vec2 point) {
    InputEvent e;
    e.type = type;
    e.button = button;
    e.point = point;
    return e;
}

}  // namespace

// SDL gives mouse positions in window units, which on a high-density display are larger than
// pixels. With a window 800 wide, a drawable 1600 wide and viewX 50, the scale is 2 and a mouse at
// x = 100 lands on 100 * 2 - 50 = 150. A window side of zero gives scale 1 instead of a division
// by zero.
void SdlInputMapper::setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                              int viewX, int viewY) {
    _viewOrigin = Vec2(static_cast<float>(viewX), static_cast<float>(viewY));
    _mouseScaleX =
        windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
    _mouseScaleY =
        windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
    _drawableWidth = static_cast<float>(drawableWidth);
    _drawableHeight = static_cast<float>(drawableHeight);
}

Vec2 SdlInputMapper::mousePixels(int x, int y) const {
    return Vec2(static_cast<float>(x) * _mouseScaleX, static_cast<float>(y) * _mouseScaleY) - _viewOrigin;
}

// Finger ids from SDL can be any 64-bit value, so each finger gets the lowest number from 1 up
// that no other finger holds. With 1, 2 and 3 in use, lifting the second finger makes 2 the next
// id given out.
int SdlInputMapper::touchIdFor(int64_t finger) {
    if (auto it = _fingers.find(finger); it != _fingers.end()) {
        return it->second;
    }
    int id = 1;
    while (std::any_of(_fingers.begin(), _fingers.end(),
                       [id](const auto& entry) { return entry.second == id; })) {
        ++id;
    }
    _fingers.emplace(finger, id);
    return id;
}

// Returns true when the event was turned into input or a flag, false when it was ignored. Nothing
// here empties `out` or resets `changes` as a whole, so several events can be gathered into the
// same pair.
bool SdlInputMapper::map(const SDL_Event& event, std::vector<InputEvent>& out, FrontEndEvents& changes) {
    using Type = InputEvent::Type;
    switch (event.type) {
        case SDL_QUIT:
            changes.quit = true;
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            changes.enteredBackground = true;
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            changes.enteredForeground = true;
            return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Each direction cancels the other, so when focus is lost and regained within
                    // one gathering, only the last state remains.
                    changes.enteredBackground = true;
                    changes.enteredForeground = false;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    changes.enteredForeground = true;
                    changes.enteredBackground = false;
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    changes.frameSizeChanged = true;
                    return true;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                    changes.repaintNeeded = true;
                    return true;
                case SDL_WINDOWEVENT_CLOSE:
                    changes.quit = true;
                    return true;
                default:
                    return false;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also report a finger as a made-up mouse. The finger events below already
            // cover it, and taking both would count one touch twice.
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            const int button = mouseButtonFor(event.button.button);
            if (button < 0) {
                return false;
            }
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const Vec2 p = mousePixels(event.button.x, event.button.y);
            // The left button doubles as a touch. Comparing with _leftDown keeps began and ended
            // strictly alternating even if SDL repeats a press or release; the plain mouse event
            // is sent either way.
            if (button == kMouseLeft && down != _leftDown) {
                _leftDown = down;
                out.push_back(touchEvent(down ? Type::TouchBegan : Type::TouchEnded, kMouseTouchId, p));
            }
            out.push_back(mouseEvent(down ? Type::MouseDown : Type::MouseUp, button, p));
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            const Vec2 p = mousePixels(event.motion.x, event.motion.y);
            // A touch moves only between its beginning and its end, so hovering yields just the
            // mouse event.
            if (_leftDown) {
                out.push_back(touchEvent(Type::TouchMoved, kMouseTouchId, p));
            }
            out.push_back(mouseEvent(Type::MouseMove, 0, p));
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            // A flipped wheel reports both axes with reversed sign. A preciseY of 1 scrolls by -1
            // normally and by +1 when flipped.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            InputEvent e =
                mouseEvent(Type::MouseWheel, 0, mousePixels(event.wheel.mouseX, event.wheel.mouseY));
            // SDL counts y positive away from the user.
            e.scroll = Vec2(event.wheel.preciseX * flip, -event.wheel.preciseY * flip);
            out.push_back(e);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window, not window units, so they are scaled
            // by the drawable size directly: 0.5 across a drawable 1600 wide is pixel 800, before
            // the view origin is taken off.
            const Vec2 p =
                Vec2(event.tfinger.x * _drawableWidth, event.tfinger.y * _drawableHeight) - _viewOrigin;
            const int64_t finger = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN) {
                _fingers.erase(finger);  // a down without its up: start afresh
                out.push_back(touchEvent(Type::TouchBegan, touchIdFor(finger), p));
                return true;
            }
            auto it = _fingers.find(finger);
            if (it == _fingers.end()) {
                return false;  // began before the window saw it
            }
            if (event.type == SDL_FINGERMOTION) {
                out.push_back(touchEvent(Type::TouchMoved, it->second, p));
            } else {
                out.push_back(touchEvent(Type::TouchEnded, it->second, p));
                // Only after the event has copied the id may the entry go, which frees the number
                // for the next finger.
                _fingers.erase(it);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Holding a key down gives one KeyDown, not a stream of them.
            if (event.key.repeat != 0) {
                return false;
            }
            InputEvent e;
            e.type = event.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp;
            e.key = keyFor(event.key.keysym.sym);
            out.push_back(e);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine
