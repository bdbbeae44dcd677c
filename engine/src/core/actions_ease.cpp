/*
 * Bends the progress of an inner action along a curve: describe() puts the inner action inside an
 * ease record that carries this object, and ease() maps linear progress to the curve. The duration
 * stays the inner action's.
 */
#include <cmath>
#include <numbers>

#include "engine/actions.h"
#include "engine/log.h"

#include "tween_program.h"

namespace engine {

EaseAction::EaseAction(RefPtr<FiniteTimeAction> inner)
    : FiniteTimeAction(inner ? inner->getExactDuration() : 0), _inner(std::move(inner)) {
    flat();
}

bool EaseAction::describe(TweenBuilder& program) {
    const size_t at = program.size();
    program.add(TweenKind::Ease, getExactDuration(), this);
    program.addMember(*_inner);
    program.close(at);
    return true;
}

RefPtr<EaseOut> EaseOut::create(RefPtr<FiniteTimeAction> action, float rate) {
    if (!action) {
        log("EaseOut: null action");
        return nullptr;
    }
    return makeRef<EaseOut>(std::move(action), rate);
}

// A rate of 2 turns 0.25 into 0.5, fast first and slow later; a rate of 0 or less leaves progress
// linear.
float EaseOut::ease(float t) const {
    return _rate > 0 ? std::pow(t, 1.0f / _rate) : t;
}

RefPtr<ElasticOut> ElasticOut::create(RefPtr<FiniteTimeAction> action, float period) {
    if (!action) {
        log("ElasticOut: null action");
        return nullptr;
    }
    return makeRef<ElasticOut>(std::move(action), period);
}

float ElasticOut::ease(float t) const {
    // The ends are exact, as the formula would still be slightly off 1 at t = 1. A period of 0 or
    // less jumps to 1 instead of dividing by it.
    if (t <= 0 || t >= 1 || _period <= 0) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    // This shift makes the sine -1 at t = 0, so the curve starts at 0. With a period of 0.3, t =
    // 0.15 gives about 1.35, an overshoot.
    const float s = _period / 4;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * std::numbers::pi_v<float> / _period) + 1.0f;
}

}  // namespace engine
