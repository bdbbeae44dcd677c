#pragma once

// The clock module: every wall-clock and processor-clock reading the engine
// and the game make goes through here, so that tests can replace time.

#include <cstdint>
#include <string>

namespace engine {

// A wall-clock reading, like gettimeofday: whole seconds since the epoch and
// microseconds (0 ... 999999).
struct WallTime {
    int64_t seconds = 0;
    int32_t microseconds = 0;

    double toSeconds() const { return double(seconds) + double(microseconds) / 1e6; }
};

// Ticks of processor time per second, like CLOCKS_PER_SEC.
inline constexpr int64_t kProcessorTicksPerSecond = 1000000;

class Clock {
public:
    virtual ~Clock() = default;
    virtual WallTime wallTime() const = 0;
    // Processor time used, like clock(): kProcessorTicksPerSecond per second.
    virtual int64_t processorTicks() const = 0;
    // Microseconds of a clock that never goes back (the wall clock may jump
    // when the system time is set), from an arbitrary start.
    virtual int64_t monotonicMicroseconds() const = 0;
};

// Reads the current clock (the system clock unless a test installed another).
// Safe from any thread.
WallTime wallClock();
int64_t processorClock();
// Elapsed real time for measuring intervals (gestures, timeouts).
int64_t monotonicClock();
// The wall clock in seconds, with microsecond resolution.
inline double wallSeconds() {
    return wallClock().toSeconds();
}

// The wall clock's second in UTC as "20270105T031500Z", for names of copies
// kept aside (the names sort by time).
std::string utcStamp();

// Installs `clock` as the current clock (null restores the system clock) and
// returns the previous one. The caller keeps ownership and must restore the
// previous clock before destroying it; ScopedClock does both.
Clock* setClock(Clock* clock);

// A clock that stands still until advance() moves it. Starts at a fixed date
// (1 700 000 000 s) with zero processor and monotonic time. Not thread-safe against
// concurrent advance() calls; reading while the main thread advances is fine.
class FakeClock : public Clock {
public:
    WallTime wallTime() const override;
    int64_t processorTicks() const override;
    int64_t monotonicMicroseconds() const override;
    // Moves all three readings forward by `seconds` (negative values are ignored).
    void advance(double seconds);

private:
    static constexpr int64_t kStartMicroseconds = 1700000000LL * 1000000LL;
    // Kept in seconds and rounded to microseconds on reading, so that sixty
    // steps of 1/60 s read as exactly one second later.
    double _seconds = 0;
};

// Installs a clock for the lifetime of the guard and puts the previous back.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : _previous(setClock(&clock)) {}
    ~ScopedClock() { setClock(_previous); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* _previous;
};

}  // namespace engine
