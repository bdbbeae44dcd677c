/*
 * Turns touches into highlights, touch events and clicks for one widget. onTouchBegan claims a
 * single finger in _claimedTouch, later callbacks ignore other fingers, and finishTouch gives the
 * claim up. cancelPress sets _pressCancelled, which keeps the claim but rules out highlight and
 * click for the rest of that touch. Ancestor widgets hear of each step before the widget's own
 * handler does, so they can cancel the press first.
 */
#include "engine/widget.h"

#include <cmath>

#include "engine/stage.h"

namespace engine {

bool Widget::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// Creates the listener once, and registers it only while the widget is on a stage. Called earlier,
// it leaves the registration to onEnter.
void Widget::ensureListener() {
    if (!_listener) {
        _listener = TouchListener::create();
        _listener->setSwallowTouches(_swallowTouches);
        _listener->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
        _listener->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
        _listener->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
        _listener->onTouchCancelled = [this](Touch* touch) { onTouchCancelled(touch); };
    }
    if (!_listener->isRegistered() && getStage()) {
        getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(_listener, this);
    }
}

void Widget::onEnter() {
    Node::onEnter();
    if (_listener) {
        ensureListener();
    }
}

void Widget::onExit() {
    Node::onExit();
    // The press is dropped without a Cancelled event. What the finger does next no longer matches
    // the claim, since -1 stands for no touch.
    _claimedTouch = -1;
    _pressCancelled = false;
    setHighlighted(false);
}

void Widget::setTouchEnabled(bool enabled) {
    _touchEnabled = enabled;
    if (enabled) {
        ensureListener();
    } else {
        // The listener stays registered; canClaim turns new touches away, and this voids the one
        // in progress.
        cancelPress();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_listener) {
        _listener->setSwallowTouches(swallow);
    }
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    Vec2 local;
    return worldToLocal(worldPoint, local) && Rect(0, 0, size.width, size.height).containsPoint(local);
}

bool Widget::worldToLocal(const Vec2& worldPoint, Vec2& local) const {
    const Mat4 toWorld = getNodeToWorldTransform();
    if (toWorld.isAffine2D() || !getStage()) {
        local = convertToNodeSpace(worldPoint);
        return true;
    }
    // Turned in 3D (a dialog flipping in): follow the camera's ray through
    // the screen point to where it meets the widget's plane.
    const Camera& camera = getStage()->getDefaultCamera();
    // The camera's window y runs down from the top: with a design height of 640, a world y of 100
    // becomes 540.
    const float windowY = camera.getDesignSize().height - worldPoint.y;
    const Mat4 toLocal = toWorld.inverse();
    // Two points on the same camera ray, brought into the widget's own space, where its plane is z
    // = 0.
    const Vec3 near = toLocal.transformPoint(camera.unproject({worldPoint.x, windowY, -1}));
    const Vec3 far = toLocal.transformPoint(camera.unproject({worldPoint.x, windowY, 1}));
    const float dz = far.z - near.z;
    if (std::fabs(dz) < 1e-6f) {
        return false;  // the widget is seen edge-on
    }
    // Solves near.z + t * dz = 0. With near.z = 4 and far.z = -12, dz is -16 and t is 0.25, a
    // quarter of the way along the ray.
    const float t = -near.z / dz;
    local = {near.x + (far.x - near.x) * t, near.y + (far.y - near.y) * t};
    return true;
}

// Each clipping ancestor has to contain the point, not just the nearest one; plain nodes and
// widgets that do not clip are passed over.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* node = getParent(); node; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && widget->clipsChildren() && !widget->hitTest(worldPoint)) {
            return false;
        }
    }
    return true;
}

bool Widget::isVisibleInTree() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

void Widget::cancelPress() {
    if (_claimedTouch >= 0) {
        // The claim is kept, so the finger's end still arrives here and is reported as Cancelled.
        _pressCancelled = true;
        setHighlighted(false);
    }
}

void Widget::setEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    if (!enabled) {
        cancelPress();
    }
    onLookChanged();
}

void Widget::setBright(bool bright) {
    if (_bright != bright) {
        _bright = bright;
        onLookChanged();
    }
}

void Widget::setHighlighted(bool highlighted) {
    // Touch moves call this repeatedly; the look is redone only when the value really changes.
    if (_highlighted != highlighted) {
        _highlighted = highlighted;
        onLookChanged();
    }
}

bool Widget::canClaim(const Vec2& worldPoint) const {
    return _touchEnabled && _enabled && isVisibleInTree() && hitsShownPart(worldPoint);
}

bool Widget::hitsShownPart(const Vec2& worldPoint) const {
    return hitTest(worldPoint) && isClippingParentContainsPoint(worldPoint);
}

bool Widget::onTouchBegan(Touch* touch) {
    const Vec2 location = touch->getLocation();
    if (!canClaim(location)) {
        return false;
    }
    if (_claimedTouch >= 0) {
        // Another finger on a widget already pressed: taken (and swallowed,
        // so it does not land on what lies beneath) but otherwise ignored.
        return true;
    }
    // A handler may drop the last other reference to this widget, and members are still used after
    // it returns.
    RefPtr<Widget> keepAlive(this);
    // Claimed before anything is told, so that a handler or ancestor that calls cancelPress finds
    // a press to cancel.
    _claimedTouch = touch->getId();
    _pressCancelled = false;
    _touchBegan = _touchMoved = location;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::Began, touch);
    emitTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    // A second finger accepted by onTouchBegan also ends up here and is ignored.
    if (touch->getId() != _claimedTouch) {
        return;
    }
    RefPtr<Widget> keepAlive(this);
    _touchMoved = touch->getLocation();
    // The ancestor goes first: a scroll view that starts dragging cancels the
    // press before this widget would light up again.
    propagateTouchEvent(TouchEventType::Moved, touch);
    if (!_pressCancelled) {
        // Sliding off the widget puts the highlight out and sliding back lights it again; whether
        // it is a click is settled only at the end.
        setHighlighted(hitsShownPart(_touchMoved));
    }
    emitTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch) {
    finishTouch(touch, true);
}

void Widget::onTouchCancelled(Touch* touch) {
    finishTouch(touch, false);
}

void Widget::finishTouch(Touch* touch, bool lifted) {
    if (touch->getId() != _claimedTouch) {
        return;
    }
    RefPtr<Widget> keepAlive(this);
    _touchEnded = touch->getLocation();
    // Decided before the press state is reset and before ancestors or handlers run, so nothing
    // they do can change the outcome.
    const bool click = lifted && !_pressCancelled && _enabled && _touchEnabled && hitsShownPart(_touchEnded);
    _claimedTouch = -1;
    _pressCancelled = false;
    setHighlighted(false);
    // Ancestors hear whether the finger was lifted, the widget's own handler whether it was a
    // click. A finger lifted outside gives them Ended and the handler Cancelled.
    propagateTouchEvent(lifted ? TouchEventType::Ended : TouchEventType::Cancelled, touch);
    if (click) {
        emitTouchEvent(TouchEventType::Ended);
        emitClick();
    } else {
        emitTouchEvent(TouchEventType::Cancelled);
    }
}

Widget* Widget::getAncestorWidget() const {
    for (Node* node = getParent(); node; node = node->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(node)) {
            return widget;
        }
    }
    return nullptr;
}

// Together with interceptTouchEvent this climbs one widget at a time with the same sender, until a
// widget has _propagateTouches off or no ancestor is left.
void Widget::passToAncestor(TouchEventType type, Widget* sender, Touch* touch) {
    if (!_propagateTouches) {
        return;
    }
    if (Widget* ancestor = getAncestorWidget()) {
        RefPtr<Widget> keepAlive(ancestor);
        ancestor->interceptTouchEvent(type, sender, touch);
    }
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    passToAncestor(type, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    passToAncestor(type, sender, touch);
}

void Widget::emitTouchEvent(TouchEventType type) {
    if (_touchHandler) {
        // A copy, so that a handler may replace itself while it runs.
        TouchHandler handler = _touchHandler;
        handler(this, type);
    }
}

// Acts as a completed tap without a touch: there is no Began, ancestors are not told, and the
// enabled and visible states are not consulted.
void Widget::press() {
    emitTouchEvent(TouchEventType::Ended);
    emitClick();
}

void Widget::emitClick() {
    if (_clickHandler) {
        // Copied for the same reason as in emitTouchEvent: replacing the handler from inside would
        // destroy the function being run.
        ClickHandler handler = _clickHandler;
        handler(this);
    }
}

}  // namespace engine
