#include <cmath>

#include "engine/actions.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {
namespace {

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Wraps an angle difference into [-180, 180).
float shortestTurn(float degrees) {
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d < 0) {
        d += 360.0f;
    }
    return d - 180.0f;
}

uint8_t lerpByte(float a, float b, float t) {
    const float v = std::round(lerp(a, b, t));
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    if (_target) {
        _target->setPosition(t == 1.0f ? _end : Vec2(lerp(_start.x, _end.x, t), lerp(_start.y, _end.y, t)));
    }
}

void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _start = target->getPosition();
}

void MoveBy::update(float t) {
    if (_target) {
        _target->setPosition(_start + _delta * t);
    }
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _start = Vec3(target->getScaleX(), target->getScaleY(), target->getScaleZ());
}

void ScaleTo::update(float t) {
    if (!_target) {
        return;
    }
    const bool end = t == 1.0f;
    _target->setScaleX(end ? _end.x : lerp(_start.x, _end.x, t));
    _target->setScaleY(end ? _end.y : lerp(_start.y, _end.y, t));
    _target->setScaleZ(end ? _end.z : lerp(_start.z, _end.z, t));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _end = Vec3(_start.x * _factor.x, _start.y * _factor.y, _start.z * _factor.z);
}

void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _start = target->getRotation3D();
    if (!_is3D) {
        _end.x = _start.x;
        _end.y = _start.y;
    }
    _delta = Vec3(shortestTurn(_end.x - _start.x), shortestTurn(_end.y - _start.y),
                  shortestTurn(_end.z - _start.z));
}

void RotateTo::update(float t) {
    if (!_target) {
        return;
    }
    const Vec3 r = t == 1.0f ? _end : _start + _delta * t;
    if (_is3D) {
        _target->setRotation3D(r);
    } else {
        _target->setRotation(r.z);
    }
}

void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _start = target->getRotation3D();
}

void RotateBy::update(float t) {
    if (!_target) {
        return;
    }
    if (_is3D) {
        _target->setRotation3D(_start + _delta * t);
    } else {
        _target->setRotation(_start.z + _delta.z * t);
    }
}

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) {
        _target->setOpacity(lerpByte(_start, _end, t));
    }
}

void TintTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _start = target->getColor();
}

void TintTo::update(float t) {
    if (_target) {
        _target->setColor(Color3B{lerpByte(_start.r, _end.r, t), lerpByte(_start.g, _end.g, t),
                                  lerpByte(_start.b, _end.b, t)});
    }
}

RefPtr<Animate> Animate::create(RefPtr<Animation> animation) {
    if (!animation || animation->getFrames().empty()) {
        return nullptr;
    }
    return makeRef<Animate>(std::move(animation));
}

Animate::Animate(RefPtr<Animation> animation)
    : FiniteTimeAction(animation ? animation->getDuration() : 0), _animation(std::move(animation)) {}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    _originalFrame = _sprite ? _sprite->getSpriteFrame() : nullptr;
    _shownFrame = -1;
}

void Animate::update(float t) {
    if (!_sprite || !_target) {
        return;
    }
    const auto& frames = _animation->getFrames();
    const int count = int(frames.size());
    int index = int(std::floor(double(t) * count + kActionTimeEpsilon));
    index = index < 0 ? 0 : (index >= count ? count - 1 : index);
    if (index != _shownFrame) {
        _shownFrame = index;
        _sprite->setSpriteFrame(frames[size_t(index)]);
    }
}

void Animate::stop() {
    if (_sprite && _target && _animation->getRestoreOriginalFrame() && _originalFrame) {
        _sprite->setSpriteFrame(_originalFrame);
    }
    _sprite = nullptr;
    _originalFrame = nullptr;
    FiniteTimeAction::stop();
}

}  // namespace engine
