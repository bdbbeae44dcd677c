#include "screens/touch_trace.h"

#include "engine/clock.h"
#include "engine/stage.h"

namespace {

constexpr size_t kMaxSamples = 5;

}  // namespace

TouchTrace::TouchTrace() {
    engine::Stage* stage = engine::Stage::current();
    _frameInterval = stage ? float(stage->getAnimationInterval()) : 1.0f / 60.0f;
}

int TouchTrace::push(engine::Vec2 position) {
    const int64_t now = engine::monotonicClock();
    if (!_trace.empty() && double(now - _trace.back().microseconds) / 1e6 > 2.0 * _frameInterval) {
        _trace.clear();
    }
    _trace.push_back({position, now});
    while (_trace.size() > kMaxSamples) {
        _trace.pop_front();
    }
    return int(_trace.size());
}

engine::Vec2 TouchTrace::getVelocity() const {
    engine::Vec2 sum;
    for (size_t i = 1; i < _trace.size(); ++i) {
        sum += (_trace[i].position - _trace[i - 1].position) / _frameInterval;
    }
    return _trace.empty() ? sum : sum / float(_trace.size());
}
