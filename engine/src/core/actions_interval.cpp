/*
 * Turns the timed actions into single tween records holding a kind, a duration and, where needed,
 * up to three numbers, so the stepping is left to the program. Animate works through update()
 * instead, picking a frame from the elapsed fraction. It keeps the sprite and its original frame
 * from startWithTarget() until stop().
 */
#include <cmath>

#include "engine/actions.h"
#include "engine/sprite.h"

#include "tween_program.h"

namespace engine {
namespace {

Vec3 xy(Vec2 v) {
    return Vec3(v.x, v.y, 0);
}

}  // namespace

bool MoveTo::describe(TweenBuilder& program) {
    program.add(TweenKind::MoveTo, getExactDuration()).tween.param = xy(_end);
    return true;
}

bool MoveBy::describe(TweenBuilder& program) {
    program.add(TweenKind::MoveBy, getExactDuration()).tween.param = xy(_delta);
    return true;
}

bool ScaleTo::describe(TweenBuilder& program) {
    program.add(TweenKind::ScaleTo, getExactDuration()).tween.param = _end;
    return true;
}

bool ScaleBy::describe(TweenBuilder& program) {
    program.add(TweenKind::ScaleBy, getExactDuration()).tween.param = _factor;
    return true;
}

bool RotateTo::describe(TweenBuilder& program) {
    TweenRecord& r = program.add(TweenKind::RotateTo, getExactDuration());
    r.tween.param = _end;
    r.is3D = _is3D;
    return true;
}

bool RotateBy::describe(TweenBuilder& program) {
    TweenRecord& r = program.add(TweenKind::RotateBy, getExactDuration());
    r.tween.param = _delta;
    r.is3D = _is3D;
    return true;
}

bool FadeTo::describe(TweenBuilder& program) {
    // A fade needs one number, so it travels in x and the other two stay 0.
    program.add(TweenKind::FadeTo, getExactDuration()).tween.param = Vec3(_end, 0, 0);
    return true;
}

bool TintTo::describe(TweenBuilder& program) {
    program.add(TweenKind::TintTo, getExactDuration()).tween.param = Vec3(_end.r, _end.g, _end.b);
    return true;
}

bool Delay::describe(TweenBuilder& program) {
    program.add(TweenKind::Delay, getExactDuration());
    return true;
}

RefPtr<Animate> Animate::create(RefPtr<Animation> animation) {
    // An animation without frames is refused because update() clamps to the last frame, which
    // would be index -1.
    if (!animation || animation->getFrames().empty()) {
        return nullptr;
    }
    return makeRef<Animate>(std::move(animation));
}

Animate::Animate(RefPtr<Animation> animation)
    : FiniteTimeAction(animation ? animation->getDuration() : 0), _animation(std::move(animation)) {}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Null when the target is not a Sprite; update() and stop() then change no frame, but the
    // action still runs its time.
    _sprite = dynamic_cast<Sprite*>(target);
    _originalFrame = _sprite ? _sprite->getSpriteFrame() : nullptr;
    // Matches no real index, so the first update() sets a frame even when that is frame 0.
    _shownFrame = -1;
}

void Animate::update(float t) {
    if (!_sprite || !_target) {
        return;
    }
    const auto& frames = _animation->getFrames();
    const int count = int(frames.size());
    // With 4 frames, t = 0.5 gives index 2, and t = 1 gives 4, which the next line clamps to 3.
    // The epsilon lifts a product that rounding left just below a whole number.
    int index = int(std::floor(double(t) * count + kActionTimeEpsilon));
    index = index < 0 ? 0 : (index >= count ? count - 1 : index);
    if (index != _shownFrame) {
        _shownFrame = index;
        _sprite->setSpriteFrame(frames[size_t(index)]);
    }
}

void Animate::stop() {
    // Has to run before the base stop(), which clears _target.
    if (_sprite && _target && _animation->getRestoreOriginalFrame() && _originalFrame) {
        _sprite->setSpriteFrame(_originalFrame);
    }
    _sprite = nullptr;
    _originalFrame = nullptr;
    FiniteTimeAction::stop();
}

}  // namespace engine
