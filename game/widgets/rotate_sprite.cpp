#include "widgets/rotate_sprite.h"

#include <cmath>

#include "engine/stage.h"

namespace {

// The swing's fixed time step, in animation intervals.
constexpr float kTimeScale = 1.236f;
// Pull towards the nearest whole turn from the target, and friction, in
// degrees per scaled second squared.
constexpr float kPull = 160.0f;
constexpr float kFriction = 28.0f;
// Close enough to stop: within this many degrees (rounded to whole degrees,
// so 0 or 1) of the target or of a whole turn from it, and slower than this.
constexpr float kRest = 1.854f;
// The starting speed takes this many scaled seconds to cover the distance.
constexpr float kStartSeconds = 1.5f;

}  // namespace

engine::RefPtr<RotateSprite> RotateSprite::createWithSpriteFrameName(const std::string& frameName) {
    engine::RefPtr<RotateSprite> sprite = create();
    if (!sprite) {
        return nullptr;
    }
    sprite->setSpriteFrame(frameName);
    return sprite->getSpriteFrame() ? sprite : nullptr;
}

void RotateSprite::rotateTo(float angle) {
    _targetAngle = angle;
    _angularSpeed = (angle - getRotation()) / kStartSeconds;
    _rotating = true;
    scheduleUpdate();
}

void RotateSprite::stopRotate() {
    unscheduleUpdate();
    _rotating = false;
}

void RotateSprite::update(float) {
    float offset = getRotation() - _targetAngle;
    const int wholeDegrees = int(std::trunc(std::fabs(offset) + 0.5f)) % 360;
    if (wholeDegrees < kRest && std::fabs(_angularSpeed) < kRest) {
        stopRotate();
        setRotation(_targetAngle);
        return;
    }
    const float step = float(getStage()->getAnimationInterval()) * kTimeScale;

    // Even half-turn index: the nearest whole turn lies below; odd: above.
    const long halfTurns = long(std::floor(offset / 180.0f));
    const float speed = halfTurns % 2 == 0 ? _angularSpeed - kPull * step : _angularSpeed + kPull * step;
    offset += step * speed;
    _angularSpeed = speed >= 0 ? speed - kFriction * step : speed + kFriction * step;
    setRotation(offset + _targetAngle);
}
