/*
 * Turns wall-clock readings into a running count: each update applies the time since _lastUpdate,
 * so a late wake-up delays the report but does not distort the value. The scheduler enters through
 * runTaskOnce, which updates through calcSecond, reports the result, and then may stop a
 * count-down and call its finish callback. schedule has to come first, since pause, resume and
 * ticks do nothing until it has set _scheduled.
 */
#include "minefield/my_timer.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/scheduler.h"
#include "engine/stage.h"

namespace {

constexpr const char* kTimerKey = "Timer0";
// A count-down with less than this left has run out.
constexpr double kCountDownEnd = 0.2;

}  // namespace

MyTimer::~MyTimer() {
    // The scheduled lambda captures this, so it has to be gone before the object is.
    if (_scheduler) {
        _scheduler->unscheduleAllForTarget(this);
    }
}

double MyTimer::now() {
    _time = engine::wallClock();
    return timevalToSecond(_time);
}

void MyTimer::schedule(TickCallback tick, double delay, double interval, double initialValue, Mode mode,
                       FinishCallback finish) {
    engine::Stage* stage = engine::Stage::current();
    // The earlier schedule may sit on another stage's scheduler, so it is cleared before the
    // pointer is replaced.
    if (_scheduler) {
        _scheduler->unscheduleAllForTarget(this);
    }
    _scheduler = stage ? &stage->getScheduler() : nullptr;
    if (_scheduler) {
        _scheduler->unscheduleAllForTarget(this);
    }
    _scheduled = true;
    _tickCallback = std::move(tick);
    _interval = interval;
    _mode = mode;
    _second = initialValue;
    _finishCallback = std::move(finish);
    if (delay < 0) {
        delay = 0;
    }
    // Lies in the future by the delay: started at 100 with a delay of 2 it holds 102, and a first
    // tick at 102 finds no time elapsed.
    _lastUpdate = now() + delay;
    if (_scheduler) {
        _scheduler->schedule([this](float) { runTaskOnce(); }, this, float(interval), engine::kRepeatForever,
                             float(delay), false, kTimerKey);
    }
}

void MyTimer::unschedule() {
    if (_scheduler) {
        _scheduler->unschedule(kTimerKey, this);
    }
    if (_scheduled) {
        calcSecond();
    }
    _scheduled = false;
}

void MyTimer::pause() {
    if (!_scheduled || !_scheduler || _scheduler->isTargetPaused(this)) {
        return;
    }
    // Updated at 50.0 and paused at 50.3, the span is 0.3. A resume at 60.0 sets _lastUpdate to
    // 59.7, so the next tick still counts the 0.3 and the 9.7 paused seconds drop out.
    _pausedSpan = now() - _lastUpdate;
    _scheduler->pauseTarget(this);
}

void MyTimer::resume() {
    if (!_scheduled || !_scheduler || !_scheduler->isTargetPaused(this)) {
        return;
    }
    _lastUpdate = now() - _pausedSpan;
    _scheduler->resumeTarget(this);
}

bool MyTimer::isPaused() const {
    return _scheduler && _scheduler->isTargetPaused(this);
}

void MyTimer::calcSecond() {
    const double current = now();
    if (_mode == COUNT_DOWN) {
        const double left = _second - (current - _lastUpdate);
        _second = left < kCountDownEnd ? 0.0 : left;
    } else {
        _second += current - _lastUpdate;
    }
    _lastUpdate = current;
}

void MyTimer::runTaskOnce() {
    if (!_scheduled) {
        return;
    }
    calcSecond();
    if (_tickCallback) {
        _tickCallback(_second);
    }
    if (_mode == COUNT_DOWN && _second < kCountDownEnd) {
        // Stops before the finish callback runs, so that callback already sees isScheduled() as
        // false.
        unschedule();
        if (_finishCallback) {
            _finishCallback();
        }
    }
}

std::string MyTimer::format(double seconds) {
    // Out-of-range readings (negative, NaN, beyond what an int holds) are
    // clamped rather than converted with undefined behaviour.
    const double rounded = seconds + 0.5;
    // NaN fails the comparison and gives 0. 3599.5 becomes 3600 and prints as "01:00:00".
    const int s = rounded >= 1.0 ? int(std::min(rounded, double(INT_MAX))) : 0;
    const int h = s / 3600;
    const int r = s - 3600 * h;
    char text[32];
    if (h > 0) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, r / 60, r % 60);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", r / 60, r % 60);
    }
    return text;
}

void MyTimer::secondToTimeval(engine::WallTime& time, double seconds) {
    // Both parts keep the sign: -1.5 splits into -1 and -500000, which timevalToSecond adds back
    // to -1.5.
    const auto whole = static_cast<int64_t>(seconds);
    time.seconds = whole;
    time.microseconds = static_cast<int32_t>((seconds - double(whole)) * 1000000.0);
}

double MyTimer::timevalToSecond(const engine::WallTime& time) {
    return double(time.seconds) + double(time.microseconds) / 1000000.0;
}
