#pragma once

// Scheduler: per-frame updates and keyed timed callbacks, advanced by
// Stage::step once per frame. Main thread only.
//
// Targets are any object address (a node, a game clock, a static class's
// tag variable); a target's tasks can be paused and resumed together.
//
// One update(dt), in this order:
//  1. keyed timers, in the order they were scheduled;
//  2. per-frame updates in ascending priority (ties: the order scheduled).
//     The stage registers its ActionManager last (kActionManagerPriority), so
//     actions started by timers and updates step in the same frame.
// Tasks of a paused target are skipped; their time does not pass.
//
// Timer timing, for interval i, repeat r and delay d:
//  - Time counts from the first update after scheduling; each update adds its
//    dt (a task scheduled from inside update() starts counting next frame).
//  - The first run comes when the summed time reaches d (if d > 0) or else i
//    (0: in that first update), within kActionTimeEpsilon; then every i
//    seconds (i = 0: once per frame). A long frame runs a timer as many
//    times as its intervals fit. The callback gets the time since its
//    previous run (since scheduling, for the first).
//  - Repeat r runs the callback r + 1 times in all; kRepeatForever never ends.
//  - A one-shot (scheduleOnce) is interval 0, repeat 0, delay d.
//  - Scheduling a key the target already has replaces that task: new
//    callback, interval, repeat and delay, and its time starts again from 0.
// Unscheduling or (re)scheduling, also of the task that is running, from
// inside a callback is safe: a replaced or removed task never runs again, and
// its callback object is destroyed after the callback returned.

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"

namespace engine {

inline constexpr int kActionManagerPriority = INT_MAX;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Schedules (or replaces) `key` of `target`. With `paused`, the whole
    // target is paused as by pauseTarget (false leaves the target's state
    // alone). A null target or empty callback is ignored (logged).
    void schedule(ScheduleCallback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    // Every `interval` seconds, without end.
    void schedule(ScheduleCallback callback, const void* target, float interval, bool paused,
                  const std::string& key);
    void scheduleOnce(ScheduleCallback callback, const void* target, float delay, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Per-frame callback of `target`: one per target (scheduling again
    // replaces callback and priority).
    void scheduleUpdate(ScheduleCallback callback, const void* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);

    // Removes every timer and the per-frame update of `target`, and forgets
    // its paused state.
    void unscheduleAllForTarget(const void* target);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;
    // Pauses every target that has a task and is not paused yet (as the
    // application does when it goes to the background); returns them so that
    // resumeTargets can undo exactly that.
    std::vector<const void*> pauseAllTargets();
    void resumeTargets(const std::vector<const void*>& targets);

    // Timers and per-frame updates that are still scheduled.
    size_t taskCount() const;

    // Advances everything by dt seconds (see above).
    void update(float dt);

private:
    struct Timer;
    struct Update;
    Timer* findTimer(const std::string& key, const void* target) const;
    void setPausedFlags(const void* target, bool paused);
    void runTimer(Timer& timer, float dt);
    void sortUpdates();
    void compact();

    // Tasks are held by pointer so that a running callback never moves when
    // another one is added.
    std::vector<std::unique_ptr<Timer>> _timers;
    std::vector<std::unique_ptr<Update>> _updates;
    std::vector<std::unique_ptr<Timer>> _deadTimers;
    std::vector<std::unique_ptr<Update>> _deadUpdates;
    std::vector<const void*> _pausedTargets;
    bool _updating = false;
    bool _needsCompaction = false;
    bool _updatesOrderDirty = false;
    uint64_t _order = 0;
    uint64_t _tick = 0;
};

}  // namespace engine
