/*
 * Answers the engine's questions about wall, processor and monotonic time through one replaceable
 * Clock. The free functions ask whichever clock gCurrent points to, so one installed with setClock
 * also changes utcStamp. FakeClock derives its three readings from a single count of seconds, so
 * they move together when advance is called.
 */
#include "engine/clock.h"

#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {
namespace {

class SystemClock : public Clock {
public:
    WallTime wallTime() const override {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        return {int64_t(tv.tv_sec), int32_t(tv.tv_usec)};
    }
    int64_t processorTicks() const override {
        return int64_t(std::clock()) * kProcessorTicksPerSecond / int64_t(CLOCKS_PER_SEC);
    }
    int64_t monotonicMicroseconds() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

SystemClock gSystemClock;
std::atomic<Clock*> gCurrent{&gSystemClock};

}  // namespace

WallTime wallClock() {
    return gCurrent.load(std::memory_order_acquire)->wallTime();
}

int64_t processorClock() {
    return gCurrent.load(std::memory_order_acquire)->processorTicks();
}

int64_t monotonicClock() {
    return gCurrent.load(std::memory_order_acquire)->monotonicMicroseconds();
}

std::string utcStamp() {
    const std::time_t now = static_cast<std::time_t>(wallClock().seconds);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Null reinstates the system clock, and null comes back when that was the one replaced, so passing
// the result in again restores the earlier state. Only the pointer is kept: the clock must outlive
// its installation.
Clock* setClock(Clock* clock) {
    Clock* previous = gCurrent.exchange(clock ? clock : &gSystemClock, std::memory_order_acq_rel);
    return previous == &gSystemClock ? nullptr : previous;
}

WallTime FakeClock::wallTime() const {
    // Rounding matters: ten steps of 0.1 sum to just under 1, which truncation would turn into
    // 999999 microseconds.
    const int64_t micro = kStartMicroseconds + int64_t(std::llround(_seconds * 1e6));
    return {micro / 1000000, int32_t(micro % 1000000)};
}

int64_t FakeClock::processorTicks() const {
    return int64_t(std::llround(_seconds * double(kProcessorTicksPerSecond)));
}

int64_t FakeClock::monotonicMicroseconds() const {
    return int64_t(std::llround(_seconds * 1e6));
}

void FakeClock::advance(double seconds) {
    // Zero, negative and NaN steps are ignored, so fake time never runs backwards.
    if (seconds > 0) {
        _seconds += seconds;
    }
}

}  // namespace engine
