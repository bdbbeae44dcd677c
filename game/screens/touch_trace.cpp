/*
 * Keeps a finger's recent samples in a fixed array and turns them into a speed.
 */
#include "screens/touch_trace.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/stage.h"

TouchTrace::TouchTrace() {
    engine::Stage* stage = engine::Stage::current();
    _frameInterval = stage ? float(stage->getAnimationInterval()) : 1.0f / 60.0f;
}

int TouchTrace::push(engine::Vec2 position) {
    const int64_t now = engine::monotonicClock();
    // At 60 frames a second the limit is about 33.3 ms.
    if (_count > 0 && double(now - _trace[_count - 1].microseconds) / 1e6 > 2.0 * _frameInterval) {
        _count = 0;
    }
    if (_count == kMaxSamples) {
        std::shift_left(_trace.begin(), _trace.end(), 1);
        --_count;
    }
    _trace[_count++] = {position, now};
    return int(_count);
}

engine::Vec2 TouchTrace::getVelocity() const {
    engine::Vec2 sum;
    for (size_t i = 1; i < _count; ++i) {
        sum += (_trace[i].position - _trace[i - 1].position) / _frameInterval;
    }
    // Five samples 10 apart at 1/60 s: 4 moves of 600 make 2400, and divided by 5 that is 480.
    return _count == 0 ? sum : sum / float(_count);
}
