#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/application.h"
#include "engine/input.h"

union SDL_Event;

namespace engine {

// Turns SDL events into the engine's input events and window changes.
//
//   left mouse button      touch kMouseTouchId (began / moved while held / ended), and
//                          mouse button 0 down / up
//   right / middle button  mouse button 1 / 2 down / up
//   mouse motion           mouse move (and the mouse's touch moved while the left button is held)
//   wheel                  mouse wheel, y positive when turned towards the user
//   fingers                touches 1, 2, ... (the lowest free id per new finger)
//   Escape, AC_BACK        KeyCode::Back (the desktop's back key)
//   Return, keypad Enter   KeyCode::Return
//   + = keypad +           KeyCode::Plus; - and keypad - KeyCode::Minus; keypad 0 KeyCode::Num0
//   focus lost, minimised  going to the background; focus back, restored: foreground
//   window closed, quit    quit
//
// Mouse events SDL synthesises from touches (which == SDL_TOUCH_MOUSEID) are
// dropped, so that a tap on a touch screen counts once. Key repeats are
// dropped as well. Positions become drawable pixels (y down): mouse positions
// are in window coordinates and are scaled by drawable / window size (high
// DPI), fingers are normalised and are scaled by the drawable size; both are
// then made relative to the view's top-left corner in the drawable (the
// desktop letterboxes the game when the window has another shape).
class SdlInputMapper {
public:
    // Sizes used to convert positions; call again when the window changes.
    // (viewX, viewY): the view's top-left corner in drawable pixels.
    void setSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight, int viewX = 0,
                  int viewY = 0);

    // Appends the input `event` stands for to `out` and notes window changes
    // in `changes`. Returns false when the event means nothing to the game.
    bool map(const SDL_Event& event, std::vector<InputEvent>& out, FrontEndEvents& changes);

private:
    Vec2 mousePixels(int x, int y) const;
    int touchIdFor(int64_t finger);

    float _mouseScaleX = 1;
    float _mouseScaleY = 1;
    float _drawableWidth = 1;
    float _drawableHeight = 1;
    Vec2 _viewOrigin;
    bool _leftDown = false;
    std::map<int64_t, int> _fingers;  // SDL finger id -> touch id
};

}  // namespace engine
