#pragma once

#include "engine/clock.h"

// A clock on which only real time passes, as for a program that waits for
// input: wall and monotonic time follow `real`, processor time stands still.
class IdleProcessorClock : public engine::Clock {
public:
    explicit IdleProcessorClock(const engine::FakeClock& real) : _real(real) {}
    engine::WallTime wallTime() const override { return _real.wallTime(); }
    int64_t processorTicks() const override { return 0; }
    int64_t monotonicMicroseconds() const override { return _real.monotonicMicroseconds(); }

private:
    const engine::FakeClock& _real;
};
