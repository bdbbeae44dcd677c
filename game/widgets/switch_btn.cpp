/*
 * Builds a switch from two sprites and drives it by touch. A touch that passes the visibility and
 * hit tests either toggles the switch or drags the knob. Dragging goes through setBtnPosition and
 * changes only the look; _state changes in setState alone, which the release calls directly or
 * through autoSetState. The hit test works in the node's own space, and the drag reuses its
 * meeting point to place the knob.
 */
#include "widgets/switch_btn.h"

#include <algorithm>

#include "engine/actions.h"
#include "engine/camera.h"
#include "engine/stage.h"

namespace {

constexpr float kSlideSeconds = 0.1f;
// A touch that moves farther than 5 points from where it went down is a drag.
constexpr float kTapSlopSquared = 25.0f;

uint8_t lerpChannel(uint8_t to, uint8_t from, float t) {
    // Going through int makes a value outside 0 ... 255 wrap, where a direct conversion from float
    // would be undefined. Halfway from 225 to 20 is 122.5, cut to 122.
    return static_cast<uint8_t>(static_cast<int>(from * (1 - t) + to * t));
}

}  // namespace

engine::Color3B lerpColor(engine::Color3B to, engine::Color3B from, float t) {
    return {lerpChannel(to.r, from.r, t), lerpChannel(to.g, from.g, t), lerpChannel(to.b, from.b, t)};
}

// Climbs from the node to the root and stops at the first hidden one. Null counts as visible.
bool isVisible(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

bool isScreenPointInRect(engine::Vec2 point, const engine::Node* node, const engine::Rect& rect,
                         engine::Vec3* hit) {
    if (!node || !node->getStage() || rect.size.width <= 0 || rect.size.height <= 0) {
        return false;
    }
    const engine::Stage& stage = *node->getStage();
    const engine::Camera* camera = stage.getVisitingCamera();
    if (!camera) {
        camera = &stage.getDefaultCamera();
    }
    // Flips y to count from the top: with a design height of 640, y = 100 becomes 540.
    const float windowY = camera->getDesignSize().height - point.y;
    const engine::Mat4 toNode = node->getWorldToNodeTransform();
    // Both ends of the ray are brought into the node's space, where the rect is axis-aligned at z
    // = 0 however the node is turned or scaled.
    const engine::Vec3 near = toNode.transformPoint(camera->unproject({point.x, windowY, -1}));
    const engine::Vec3 far = toNode.transformPoint(camera->unproject({point.x, windowY, 1}));

    const engine::Vec3 a(rect.origin.x, rect.origin.y, 0);
    const engine::Vec3 b(rect.origin.x + rect.size.width, rect.origin.y, 0);
    const engine::Vec3 c(rect.origin.x, rect.origin.y + rect.size.height, 0);
    // Points along z with the rect's area as length, so the empty-rect test above keeps it from
    // being zero.
    const engine::Vec3 normal = (b - a).cross(c - a);
    const engine::Vec3 ray = far - near;
    const float along = normal.dot(ray);
    if (along == 0) {
        return false;
    }
    // Solves for the fraction of the ray at which it meets the plane: near at z = 100 and far at z
    // = -300 give 0.25.
    const engine::Vec3 p = near + ray * ((normal.dot(a) - normal.dot(near)) / along);
    // Written before the containment test, so a caller gets the point even when it lies outside
    // the rect. The earlier returns leave it untouched.
    if (hit) {
        *hit = p;
    }
    return rect.containsPoint({p.x, p.y});
}

bool SwitchBtn::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);

    engine::RefPtr<engine::Sprite> track =
        engine::Sprite::createWithSpriteFrameName("kelv1_switch_btn1_0.png");
    engine::RefPtr<engine::Sprite> knob =
        engine::Sprite::createWithSpriteFrameName("kelv1_switch_btn0_0.png");
    if (!track || !knob) {
        return false;
    }
    const engine::Size size = track->getContentSize();
    track->setPosition(size.width / 2, size.height / 2);
    setContentSize(size);
    // A plain pointer; the child list holds the reference that keeps the sprite alive. The same
    // goes for _knob.
    _track = track.get();
    addChild(track);
    // A track 120 wide gives rest positions 30 and 90.
    _offX = size.width * 0.25f;
    _onX = size.width * 0.75f;

    knob->setAnchorPoint({0.475f, 0.535f});
    knob->setScale(0.9f);
    _knob = knob.get();
    addChild(knob);

    // 0 is clamped to _offX, which also gives the track its off colour. Both sprites and both rest
    // positions must be set by now.
    setBtnPosition(0);
    bindTouchEvent();
    return true;
}

void SwitchBtn::onEnter() {
    Node::onEnter();
    // Removal with cleanup drops the listener; a switch added again gets it back.
    if (_listener && !_listener->isRegistered() && getStage()) {
        // Also the first registration of a switch that had no stage when bindTouchEvent ran.
        getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(_listener, this);
    }
}

void SwitchBtn::setState(bool on, bool animated) {
    // Set before any animation, so getState gives the new value while the knob is still sliding.
    _state = on;
    const engine::Vec2 knobAt(on ? _onX : _offX, getContentSize().height / 2);
    const engine::Color3B colour = on ? _onColor : _offColor;
    // A slide still running would pull the knob away from its new place.
    _knob->stopAllActions();
    if (!animated) {
        _knob->setPosition(knobAt);
        _track->setColor(colour);
        return;
    }
    stopAllActions();
    _knob->runAction(engine::MoveTo::create(kSlideSeconds, knobAt));
    _track->runAction(
        engine::Sequence::create(engine::TintTo::create(kSlideSeconds, colour), engine::Call::create([this] {
                                     if (_callback) {
                                         _callback(_state);
                                     }
                                 })));
}

void SwitchBtn::autoSetState() {
    const float k = _knob->getPositionX();
    // Compares the distances to the two sides: with 30 and 90, a knob at 70 has 40 > 20 and goes
    // on. The callback runs even if the state is the same as before.
    setState((k - _offX) > (_onX - k), true);
}

void SwitchBtn::setBtnPosition(float x) {
    x = std::clamp(x, _offX, _onX);
    _knob->setPosition(x, getContentSize().height / 2);
    const float range = _onX - _offX;
    // With rest positions 30 and 90, x = 45 gives 0.25, a quarter of the way to the on colour. A
    // track without width has no range to divide by and shows the off colour.
    _track->setColor(lerpColor(_onColor, _offColor, range > 0 ? (x - _offX) / range : 0.0f));
}

void SwitchBtn::setEnable(bool enable) {
    if (_listener) {
        _listener->setEnabled(enable);
    }
}

void SwitchBtn::bindTouchEvent() {
    _listener = engine::TouchListener::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](engine::Touch* touch) {
        // The `::` is needed: the member isVisible would hide the free function, which checks the
        // ancestors too.
        if (!::isVisible(this)) {
            return false;
        }
        const engine::Size size = getContentSize();
        if (!isScreenPointInRect(touch->getLocation(), this, engine::Rect(0, 0, size.width, size.height))) {
            return false;
        }
        // Clears what an earlier drag left behind.
        _isTap = true;
        return true;
    };
    _listener->onTouchMoved = [this](engine::Touch* touch) {
        const engine::Vec2 moved = touch->getLocation() - touch->getStartLocation();
        // Squares are compared to avoid a root: a move of (3, 4) gives 25 and is still a tap, (4,
        // 4) gives 32 and is a drag. Once cleared the flag stays so, even if the finger returns to
        // its start.
        if (_isTap && moved.x * moved.x + moved.y * moved.y > kTapSlopSquared) {
            _isTap = false;
        }
        // The knob follows the finger where it meets the switch's plane, so
        // that it also keeps under the finger while the switch is turned in 3D
        // (seen edge-on, the knob stays where it is).
        engine::Vec3 at(_knob->getPositionX(), 0, 0);
        const engine::Size size = getContentSize();
        // The result is ignored on purpose: a finger beyond the track still moves the knob, and
        // setBtnPosition clamps it.
        isScreenPointInRect(touch->getLocation(), this, engine::Rect(0, 0, size.width, size.height), &at);
        setBtnPosition(at.x);
    };
    _listener->onTouchEnded = [this](engine::Touch*) {
        if (_isTap) {
            setState(!_state, true);
        } else {
            autoSetState();
        }
    };
    // A cancelled drag must settle on a side too, or the knob would stay midway.
    _listener->onTouchCancelled = _listener->onTouchEnded;
    if (getStage()) {
        getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(_listener, this);
    }
}
