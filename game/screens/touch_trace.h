#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/geometry.h"

// The last few positions of a finger, for the speed of a fling. A sample
// that comes more than two frame intervals after the one before starts a
// new trace, so only the latest continuous movement counts. Samples are
// stamped with the engine's monotonic clock (engine/clock.h), real time: the
// processor clock hardly moves while the program waits for input, so a real
// pause would go unnoticed and a fling could use stale samples.
// Main thread only.
class TouchTrace {
public:
    struct stTouchTrace {
        engine::Vec2 position;     // screen coordinates
        int64_t microseconds = 0;  // engine::monotonicClock() time stamp
    };

    // Reads the stage's frame interval (1/60 s without a stage).
    TouchTrace();

    // Adds a sample; returns the number of samples kept (at most 5).
    int push(engine::Vec2 position);
    // The sum of the moves between consecutive samples, each over one frame
    // interval, divided by the number of samples (not of moves): (0, 0) for
    // fewer than two samples.
    engine::Vec2 getVelocity() const;
    void clear() { _count = 0; }

    std::span<const stTouchTrace> samples() const { return {_trace.data(), _count}; }

    static constexpr size_t kMaxSamples = 5;

private:
    // Oldest first; a fixed array, so that following a finger allocates nothing.
    std::array<stTouchTrace, kMaxSamples> _trace{};
    size_t _count = 0;
    float _frameInterval;
};
