/*
 * Runs timed and per-frame callbacks from update(), timers first and then the per-frame updates by
 * priority. Tasks belong to a target pointer, which is only compared by address and also keys the
 * pause state. Removal just marks a task dead; compact() drops it later, at once outside update()
 * or at the end of the frame inside it, so a callback may schedule and unschedule freely while the
 * lists are being walked.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/actions.h"
#include "engine/log.h"

#include "deferred_removal.h"

namespace engine {

// One timed task, identified among live timers by target and key together. It waits for delay
// once, if there is one, and for interval from then on.
struct Scheduler::Timer {
    ScheduleCallback callback;
    const void* target = nullptr;
    std::string key;
    double interval = 0;
    double delay = 0;
    // Runs allowed after the first one: 0 gives one run, 2 gives three.
    unsigned repeat = 0;
    unsigned runs = 0;
    double elapsed = 0;   // towards the next run
    double sinceRun = 0;  // since the previous run, for the callback
    bool waitingDelay = false;
    bool paused = false;
    bool dead = false;
    uint64_t firstTick = 0;  // the first update() that counts for it
};

// One per-frame task. Lower priority runs first, and order, a rising counter, settles ties in
// favour of the earlier registration.
struct Scheduler::Update {
    ScheduleCallback callback;
    const void* target = nullptr;
    int priority = 0;
    uint64_t order = 0;
    bool paused = false;
    bool dead = false;
    uint64_t firstTick = 0;
};

// Defaulted here, where Timer and Update are complete types, because destroying the owning
// pointers needs their definitions.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    for (const auto& timer : _timers) {
        if (!timer->dead && timer->target == target && timer->key == key) {
            return timer.get();
        }
    }
    return nullptr;
}

void Scheduler::schedule(ScheduleCallback callback, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!target || !callback) {
        logf("Scheduler: schedule '%s' without %s ignored", key.c_str(), target ? "callback" : "target");
        return;
    }
    // A live timer with the same key and target is replaced, so elapsed time and run count start
    // again from zero.
    if (Timer* old = findTimer(key, target)) {
        old->dead = true;
        _needsCompaction = true;
    }
    // This pauses the whole target, including tasks it already has. In the same way, a new task of
    // an already paused target starts paused even if paused is false.
    if (paused) {
        pauseTarget(target);
    }
    auto timer = std::make_unique<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    // Negative and NaN values both fail the comparison and become 0, which means every frame.
    timer->interval = interval > 0 ? interval : 0;
    timer->delay = delay > 0 ? delay : 0;
    timer->repeat = repeat;
    timer->waitingDelay = timer->delay > 0;
    timer->paused = isTargetPaused(target);
    // A timer added by a callback during tick 7 gets 8, so the running loop skips it when it
    // reaches it. Outside update(), 0 lets it run in the very next one.
    timer->firstTick = _updating ? _tick + 1 : 0;
    _timers.push_back(std::move(timer));
    if (!_updating) {
        compact();
    }
}

void Scheduler::schedule(ScheduleCallback callback, const void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
}

void Scheduler::scheduleOnce(ScheduleCallback callback, const void* target, float delay,
                             const std::string& key) {
    // With repeat 0 the timer dies after its first run. Without a delay that run comes in the next
    // frame that counts for it.
    schedule(std::move(callback), target, 0, 0, delay, false, key);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (Timer* timer = findTimer(key, target)) {
        timer->dead = true;
        _needsCompaction = true;
        if (!_updating) {
            compact();
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

size_t Scheduler::taskCount() const {
    // Dead tasks may still sit in the lists until compaction, so they are left out; paused ones
    // count.
    auto live = [](const auto& task) { return !task->dead; };
    return size_t(std::count_if(_timers.begin(), _timers.end(), live) +
                  std::count_if(_updates.begin(), _updates.end(), live));
}

void Scheduler::scheduleUpdate(ScheduleCallback callback, const void* target, int priority, bool paused) {
    if (!target || !callback) {
        log("Scheduler: per-frame update without target or callback ignored");
        return;
    }
    // A target has at most one live per-frame update, so the new one takes the old one's place.
    unscheduleUpdate(target);
    if (paused) {
        pauseTarget(target);
    }
    auto update = std::make_unique<Update>();
    update->callback = std::move(callback);
    update->target = target;
    update->priority = priority;
    update->order = ++_order;
    update->paused = isTargetPaused(target);
    update->firstTick = _updating ? _tick + 1 : 0;
    _updates.push_back(std::move(update));
    _updatesOrderDirty = true;
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& update : _updates) {
        if (!update->dead && update->target == target) {
            update->dead = true;
            _needsCompaction = true;
        }
    }
    if (!_updating) {
        compact();
    }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& timer : _timers) {
        if (timer->target == target && !timer->dead) {
            timer->dead = true;
            _needsCompaction = true;
        }
    }
    for (auto& update : _updates) {
        if (update->target == target && !update->dead) {
            update->dead = true;
            _needsCompaction = true;
        }
    }
    // Forgets the pause as well, so later tasks of this target start running. Removing single
    // tasks leaves the pause in force.
    std::erase(_pausedTargets, target);
    if (!_updating) {
        compact();
    }
}

void Scheduler::setPausedFlags(const void* target, bool paused) {
    for (auto& timer : _timers) {
        if (timer->target == target) {
            timer->paused = paused;
        }
    }
    for (auto& update : _updates) {
        if (update->target == target) {
            update->paused = paused;
        }
    }
}

void Scheduler::pauseTarget(const void* target) {
    if (!target || isTargetPaused(target)) {
        return;
    }
    _pausedTargets.push_back(target);
    setPausedFlags(target, true);
}

void Scheduler::resumeTarget(const void* target) {
    if (!isTargetPaused(target)) {
        return;
    }
    std::erase(_pausedTargets, target);
    setPausedFlags(target, false);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(_pausedTargets.begin(), _pausedTargets.end(), target) != _pausedTargets.end();
}

// Returns only the targets paused by this call. Handing that list to resumeTargets() leaves those
// that were paused before still paused.
std::vector<const void*> Scheduler::pauseAllTargets() {
    std::vector<const void*> paused;
    auto consider = [&](const void* target) {
        if (!isTargetPaused(target)) {
            pauseTarget(target);
            paused.push_back(target);
        }
    };
    for (size_t i = 0; i < _timers.size(); ++i) {
        if (!_timers[i]->dead) {
            consider(_timers[i]->target);
        }
    }
    for (size_t i = 0; i < _updates.size(); ++i) {
        if (!_updates[i]->dead) {
            consider(_updates[i]->target);
        }
    }
    return paused;
}

void Scheduler::resumeTargets(const std::vector<const void*>& targets) {
    for (const void* target : targets) {
        resumeTarget(target);
    }
}

// Catches up on missed runs within one frame. With interval 0.5 and dt 1.25 it calls back twice,
// passing 1.25 and then 0.5, and carries 0.25 over to the next frame.
void Scheduler::runTimer(Timer& timer, float dt) {
    timer.elapsed += double(dt);
    timer.sinceRun += double(dt);
    bool firstRunThisFrame = true;
    while (!timer.dead) {
        const double due = timer.waitingDelay ? timer.delay : timer.interval;
        // The tolerance lets a run happen when rounding leaves elapsed just short of due. The
        // subtraction below may then leave a tiny negative rest, which lengthens the next wait to
        // match.
        if (timer.elapsed + kActionTimeEpsilon < due) {
            return;
        }
        timer.elapsed -= due;
        timer.waitingDelay = false;
        const float sincePrevious = firstRunThisFrame ? float(timer.sinceRun) : float(due);
        timer.sinceRun = 0;
        firstRunThisFrame = false;
        // The callback may unschedule or replace this very timer: it is then
        // only marked dead, and its callback object lives on until compaction.
        timer.callback(sincePrevious);
        ++timer.runs;
        if (timer.repeat != kRepeatForever && timer.runs > timer.repeat) {
            timer.dead = true;
            _needsCompaction = true;
            return;
        }
        // With due at 0 the loop would never end for an endless timer, so time left over from a
        // delay is dropped too.
        if (timer.interval <= 0) {
            timer.elapsed = 0;
            return;  // every frame means once per frame
        }
    }
}

// Called between the two loops of update(), so updates added by timers are already in place and no
// entry moves while the second loop is indexing.
void Scheduler::sortUpdates() {
    if (!_updatesOrderDirty) {
        return;
    }
    _updatesOrderDirty = false;
    // Insertion sort: stable, in place, few entries.
    for (size_t i = 1; i < _updates.size(); ++i) {
        auto moving = std::move(_updates[i]);
        size_t j = i;
        while (j > 0 &&
               (moving->priority < _updates[j - 1]->priority ||
                (moving->priority == _updates[j - 1]->priority && moving->order < _updates[j - 1]->order))) {
            _updates[j] = std::move(_updates[j - 1]);
            --j;
        }
        _updates[j] = std::move(moving);
    }
}

void Scheduler::update(float dt) {
    _updating = true;
    ++_tick;
    // Index loops: callbacks may append tasks (they start next frame) but
    // entries are never removed before compaction.
    for (size_t i = 0; i < _timers.size(); ++i) {
        Timer& timer = *_timers[i];
        if (!timer.dead && !timer.paused && timer.firstTick <= _tick) {
            runTimer(timer, dt);
        }
    }
    sortUpdates();
    for (size_t i = 0; i < _updates.size(); ++i) {
        Update& update = *_updates[i];
        if (!update.dead && !update.paused && update.firstTick <= _tick) {
            update.callback(dt);
        }
    }
    _updating = false;
    compact();
}

void Scheduler::compact() {
    if (!_needsCompaction) {
        return;
    }
    // Cleared before the sweeps, so a removal that sets it again during the work below is not
    // lost.
    _needsCompaction = false;
    auto dead = [](const auto& task) { return task->dead; };
    auto take = [](auto& task) { return std::move(task); };
    sweepDead(_timers, _deadTimers, dead, take);
    sweepDead(_updates, _deadUpdates, dead, take);
    emptyGraveyard(_deadTimers);
    emptyGraveyard(_deadUpdates);
}

}  // namespace engine
