#pragma once

// Widget: a node that can take touches. The base of Panel, ImageView, Button
// and ScrollView.
//
// Touch handling (main thread only):
//  - A widget hears touches only while touch is enabled (setTouchEnabled,
//    off by default). It then owns one one-at-a-time TouchListener attached
//    with scene-graph priority, so the widget drawn on top hears first.
//  - A touch is claimed when it goes down inside the widget's content
//    rectangle (hitTest), the widget is enabled, it and all its ancestors are
//    visible, and no clipping ancestor (a ScrollView, a clipping Panel) hides
//    the point. A claimed touch reaches no later listener when swallowing is
//    on (the default). Further fingers that go down on a widget already
//    pressed are claimed (and swallowed) too, but change nothing.
//  - While the finger is down the widget is highlighted whenever the finger
//    is inside it. Lifting inside gives TouchEventType::Ended and then the
//    click handler; lifting outside, a cancelled touch, or a press that was
//    cancelled (cancelPress, a parent scroll view starting to drag) gives
//    TouchEventType::Cancelled and no click.
//  - Claimed touches are also passed up to the nearest ancestor widget
//    (interceptTouchEvent), so that a scroll view can be dragged through the
//    buttons inside it. setPropagateTouchEvents(false) stops that.
//
// Look: enabled, bright and highlighted together decide what a widget shows
// (see Button). Not bright is only a look: the widget still takes touches.

#include <functional>

#include "engine/events.h"
#include "engine/node.h"

namespace engine {

enum class TouchEventType { Began, Moved, Ended, Cancelled };

class Widget : public Node {
public:
    // Receives every phase of a claimed touch, before the click handler.
    using TouchHandler = std::function<void(Widget* sender, TouchEventType type)>;
    // A touch that went down and came up inside the widget.
    using ClickHandler = std::function<void(Widget* sender)>;

    static RefPtr<Widget> create() { return createHelper<Widget>(); }

    // Anchor (0.5, 0.5): a widget's position is its centre (Panel and
    // ScrollView go back to (0, 0)).
    bool init() override;

    // Registers the touch listener again when a widget that was cleaned up
    // (removed and re-added) enters the running scene.
    void onEnter() override;
    // Forgets a touch that is down: a widget that leaves the running scene
    // hears no more of it, and must not stay pressed or refuse new touches
    // when it comes back.
    void onExit() override;

    // ---- Touch ------------------------------------------------------------------
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // Default on. Takes effect at once, also for a touch that is down.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // Default on: claimed touches are shown to the ancestor widgets.
    void setPropagateTouchEvents(bool propagate) { _propagateTouches = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouches; }

    // Replaces the handler; an empty function removes it.
    void setTouchHandler(TouchHandler handler) { _touchHandler = std::move(handler); }
    void setClickHandler(ClickHandler handler) { _clickHandler = std::move(handler); }
    // What a tap inside gives, without a touch: the touch handler's Ended,
    // then the click handler (a keyboard pressing a focused button).
    void press();

    // True when `worldPoint` (design points) lies in the content rectangle,
    // edges included. A widget turned in 3D is hit where the camera's ray
    // through the point meets its plane; seen edge-on it is not hit.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // The point of this widget's plane under `worldPoint`, in its node space;
    // false when the widget is seen edge-on.
    bool worldToLocal(const Vec2& worldPoint, Vec2& local) const;
    // True when no clipping ancestor hides `worldPoint`.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    // Ends the press of the touch that is down (if any): the widget stops
    // being highlighted, and the touch finishes as Cancelled with no click.
    void cancelPress();

    // World positions of the current (or last) touch: where it went down,
    // where it is now, where it came up.
    Vec2 getTouchBeganPosition() const { return _touchBegan; }
    Vec2 getTouchMovePosition() const { return _touchMoved; }
    Vec2 getTouchEndPosition() const { return _touchEnded; }

    // ---- State ------------------------------------------------------------------
    // A disabled widget claims no touches. Default enabled.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // The bright (true, default) or dimmed look.
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    // Pressed look; the touch handling sets it while a finger is inside.
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;

    // Whether the widget hides what its children draw outside its content
    // rectangle (and touches there). ScrollView and clipping Panels do.
    virtual bool clipsChildren() const { return false; }

protected:
    // Called after enabled, bright or highlighted changed.
    virtual void onLookChanged() {}

    // The listener's callbacks. Subclasses that override them call the base
    // (ScrollView replaces them).
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    // A descendant widget claimed, moved, released or lost `touch`. The base
    // passes it on to its own ancestor widget.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // Shows `touch` to the nearest ancestor widget, when propagation is on.
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    // The nearest ancestor that is a widget, or null.
    Widget* getAncestorWidget() const;

    void emitTouchEvent(TouchEventType type);
    void emitClick();

    // True when a touch going down at `worldPoint` may be claimed: touch on,
    // enabled, shown, and the point inside and not clipped away.
    bool canClaim(const Vec2& worldPoint) const;

    // Id of the touch this widget claimed, or -1.
    int claimedTouchId() const { return _claimedTouch; }

private:
    void ensureListener();
    void passToAncestor(TouchEventType type, Widget* sender, Touch* touch);
    bool hitsShownPart(const Vec2& worldPoint) const;
    // Ends the claimed touch: `lifted` for a finger up, else a cancel.
    void finishTouch(Touch* touch, bool lifted);

    RefPtr<TouchListener> _listener;
    TouchHandler _touchHandler;
    ClickHandler _clickHandler;
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouches = true;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _pressCancelled = false;
    int _claimedTouch = -1;
    Vec2 _touchBegan, _touchMoved, _touchEnded;
};

}  // namespace engine
