#include <cmath>
#include <numbers>

#include "engine/actions.h"
#include "engine/log.h"

namespace engine {

EaseAction::EaseAction(RefPtr<FiniteTimeAction> inner)
    : FiniteTimeAction(inner ? inner->getExactDuration() : 0), _inner(std::move(inner)) {}

void EaseAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _inner->startWithTarget(target);
}

void EaseAction::advanceTo(double elapsed) {
    if (_duration <= 0) {
        _inner->advanceTo(0);
        return;
    }
    const float t = float(std::clamp(elapsed * _inverseDuration, 0.0, 1.0));
    _inner->advanceTo(double(ease(t)) * _duration);
}

void EaseAction::stop() {
    if (_target) {
        _inner->stop();
    }
    FiniteTimeAction::stop();
}

RefPtr<EaseOut> EaseOut::create(RefPtr<FiniteTimeAction> action, float rate) {
    if (!action) {
        log("EaseOut: null action");
        return nullptr;
    }
    return makeRef<EaseOut>(std::move(action), rate);
}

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
    if (t <= 0 || t >= 1 || _period <= 0) {
        return t <= 0 ? 0.0f : 1.0f;
    }
    const float s = _period / 4;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * std::numbers::pi_v<float> / _period) + 1.0f;
}

}  // namespace engine
