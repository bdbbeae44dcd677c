#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/clock.h"

namespace engine {
class Scheduler;
}

// The game clock: counts seconds up (endless games) or down (challenge games),
// reports its value to a tick callback every interval, leaves paused spans
// out, and ends a count-down by itself with a finish callback.
//
// Time is measured with the wall clock (engine::wallClock, which tests
// replace); the engine's scheduler only wakes the timer up, under the key
// "Timer0" with the timer as its target, so frame times never add up into the
// reading. A plain object (no node); the game zone owns one. Main thread only.
class MyTimer {
public:
    enum Mode : int32_t {
        COUNT_UP = 0,    // the value grows by the time that passes
        COUNT_DOWN = 1,  // the value shrinks; the timer finishes below 0.2 s left
    };
    using TickCallback = std::function<void(double seconds)>;
    using FinishCallback = std::function<void()>;

    MyTimer() = default;
    // Removes every schedule the scheduler holds for this timer.
    ~MyTimer();
    MyTimer(const MyTimer&) = delete;
    MyTimer& operator=(const MyTimer&) = delete;

    // Starts (or restarts) the timer on the running stage's scheduler: the
    // first tick `delay` seconds from now (a negative delay counts as 0), then
    // one every `interval` seconds; the value starts at `initialValue` and the
    // delay is not counted. Empty callbacks are skipped.
    void schedule(TickCallback tick, double delay, double interval, double initialValue, Mode mode,
                  FinishCallback finish);
    // Stops the timer, bringing its value up to date first (when it ran).
    void unschedule();
    // Suspends / continues a scheduled timer; the paused span is not counted.
    // Both do nothing on a timer that is not scheduled, and pause on a timer
    // already paused (resume on one not paused) does nothing either.
    void pause();
    void resume();
    // Whether the scheduler holds the timer paused.
    bool isPaused() const;
    bool isScheduled() const { return _scheduled; }

    // Brings the value up to date with the wall clock. A count-down with
    // less than 0.2 s left reads exactly 0.
    void calcSecond();
    // One tick (the scheduler calls it every interval): update, report, and
    // end a count-down that has run out.
    void runTaskOnce();

    // The value as of the last update, in seconds: elapsed when counting up,
    // left when counting down.
    double getSecond() const { return _second; }
    Mode getMode() const { return _mode; }

    // "%02d:%02d" minutes and seconds, with "%02d:" hours in front from one
    // hour on; rounds to the nearest second (59.5 gives "01:00").
    static std::string format(double seconds);
    // Whole seconds (truncated toward zero) and microseconds (the fraction
    // times 1 000 000, truncated).
    static void secondToTimeval(engine::WallTime& time, double seconds);
    static double timevalToSecond(const engine::WallTime& time);

private:
    double now();

    FinishCallback _finishCallback;
    TickCallback _tickCallback;
    bool _scheduled = false;
    double _second = 0.0;
    double _lastUpdate = 0.0;  // wall-clock seconds up to which _second is current
    double _interval = 0.0;
    double _pausedSpan = 0.0;  // at a pause: time between the last update and the pause
    engine::WallTime _time;    // scratch for each wall-clock reading
    Mode _mode = COUNT_UP;
    engine::Scheduler* _scheduler = nullptr;  // where "Timer0" lives while it may exist
};
