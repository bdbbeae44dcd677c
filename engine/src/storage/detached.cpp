#include "engine/detached.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// A worker that has had nothing to do for this long ends.
constexpr auto kIdleLife = std::chrono::seconds(2);

struct Worker {
    std::thread thread;
    bool done = false;
};

// Never destroyed: a thread still running at process exit must not find its
// registry gone, and a joinable std::thread must never be destroyed.
struct Registry {
    std::mutex mutex;
    std::condition_variable work;      // a task is pending, or idle workers must end
    std::condition_variable finished;  // a task or a worker has finished
    std::deque<std::function<void()>> pending;
    std::list<Worker> workers;
    std::size_t idle = 0;      // workers waiting for a task
    std::size_t starting = 0;  // workers made that have not yet taken the lock
    std::size_t inFlight = 0;  // tasks not yet finished
    // Bumped to end the workers idle at that moment; a worker that wakes late
    // still sees the change, so none goes back to waiting for more work.
    std::uint64_t retirements = 0;
    DetachedMode mode = DetachedMode::Threads;
};

Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

void runGuarded(const std::function<void()>& task) {
    try {
        task();
    } catch (const std::exception& error) {
        logf("detached task failed: %s", error.what());
    } catch (...) {
        log("detached task failed with an unknown exception");
    }
}

// Runs a task taken off the queue, outside the lock, and counts it finished.
void runTaken(Registry& r, std::unique_lock<std::mutex>& lock, std::function<void()> task) {
    lock.unlock();
    runGuarded(task);
    task = nullptr;  // captured state is released before the task counts as finished
    lock.lock();
    --r.inFlight;
    r.finished.notify_all();
}

void runFirstPending(Registry& r, std::unique_lock<std::mutex>& lock) {
    std::function<void()> task = std::move(r.pending.front());
    r.pending.pop_front();
    runTaken(r, lock, std::move(task));
}

// Takes pending tasks one by one until none has come for kIdleLife. Tasks
// queued in end-of-frame mode are left to the main thread.
// A retirement since the worker was made, or since its last task, ends it
// as soon as it finds nothing to do.
void workerLoop(Registry& r, std::list<Worker>::iterator self, std::uint64_t seen) {
    auto hasWork = [&r] { return r.mode == DetachedMode::Threads && !r.pending.empty(); };
    std::unique_lock lock(r.mutex);
    --r.starting;
    for (;;) {
        if (hasWork()) {
            runFirstPending(r, lock);
            seen = r.retirements;
            continue;
        }
        if (r.retirements != seen) {
            break;
        }
        ++r.idle;
        r.work.wait_for(lock, kIdleLife, [&] { return hasWork() || r.retirements != seen; });
        --r.idle;
        if (!hasWork()) {
            break;
        }
    }
    self->done = true;
    r.finished.notify_all();
}

// Joins the workers that have ended. Called with the lock held; the joins are
// short because an ended worker only has to return.
void reapEnded(Registry& r) {
    for (auto it = r.workers.begin(); it != r.workers.end();) {
        if (it->done) {
            it->thread.join();
            it = r.workers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

void setDetachedMode(DetachedMode mode) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.mode = mode;
}

DetachedMode detachedMode() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.mode;
}

void runDetached(std::function<void()> task) {
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    ++r.inFlight;
    r.pending.push_back(std::move(task));
    if (r.mode == DetachedMode::EndOfFrame) {
        return;
    }
    // Each idle worker takes one task; a task that would have to wait for a
    // busy one gets a thread of its own instead.
    if (r.pending.size() <= r.idle) {
        lock.unlock();  // the woken worker need not wait for our lock
        r.work.notify_one();
        return;
    }
    reapEnded(r);
    auto self = r.workers.emplace(r.workers.end());
    try {
        // The worker starts by taking the lock, so `self->thread` and the
        // starting count are set first.
        self->thread = std::thread(workerLoop, std::ref(r), self, r.retirements);
        ++r.starting;
    } catch (const std::system_error& error) {
        // No thread to be had (a resource limit): late is better than lost,
        // so the task runs here. It is still the last one queued.
        r.workers.erase(self);
        logf("cannot start a thread (%s); the task runs on the caller", error.what());
        std::function<void()> mine = std::move(r.pending.back());
        r.pending.pop_back();
        runTaken(r, lock, std::move(mine));
    }
}

void runPendingDetached() {
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    while (r.mode == DetachedMode::EndOfFrame && !r.pending.empty()) {
        runFirstPending(r, lock);
    }
}

bool waitForDetached(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    runPendingDetached();
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    const bool allDone = r.finished.wait_until(lock, deadline, [&r] { return r.inFlight == 0; });
    // End the idle workers too, so that no thread of ours is left behind
    // (at exit, or when a test forks). Idle and starting workers see the
    // retirement, find nothing to do and end under the lock, so when both
    // counts are 0 they are all done.
    ++r.retirements;
    r.work.notify_all();
    r.finished.wait_until(lock, std::max(deadline, Clock::now() + std::chrono::seconds(1)),
                          [&r] { return r.idle == 0 && r.starting == 0; });
    reapEnded(r);
    if (!allDone) {
        logf("shutdown: %zu detached task(s) still running after %lld ms", r.inFlight,
             static_cast<long long>(timeout.count()));
    }
    return allDone;
}

std::size_t detachedInFlight() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.inFlight;
}

}  // namespace engine
