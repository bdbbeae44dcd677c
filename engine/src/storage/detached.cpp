#include "engine/detached.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

struct Worker {
    std::thread thread;
    bool done = false;
};

// Never destroyed: a thread still running at process exit must not find its
// registry gone, and a joinable std::thread must never be destroyed.
struct Registry {
    std::mutex mutex;
    std::condition_variable finished;
    std::list<Worker> workers;
    std::deque<std::function<void()>> queue;
    std::size_t inFlight = 0;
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

// Joins the threads that have signalled their end. Called with the lock held;
// the joins are short because a finished worker only has to return.
void reapFinished(Registry& r) {
    for (auto it = r.workers.begin(); it != r.workers.end();) {
        if (it->done) {
            it->thread.join();
            it = r.workers.erase(it);
        } else {
            ++it;
        }
    }
}

void finishOne(Registry& r) {
    --r.inFlight;
    r.finished.notify_all();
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
    std::lock_guard lock(r.mutex);
    reapFinished(r);
    ++r.inFlight;
    if (r.mode == DetachedMode::EndOfFrame) {
        r.queue.push_back(std::move(task));
        return;
    }
    auto self = r.workers.emplace(r.workers.end());
    // The thread's last step takes the lock, so it cannot mark itself done
    // before `self->thread` has been assigned below.
    self->thread = std::thread([&r, self, task = std::move(task)] {
        runGuarded(task);
        std::lock_guard end(r.mutex);
        self->done = true;
        finishOne(r);
    });
}

void runPendingDetached() {
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    reapFinished(r);
    while (!r.queue.empty()) {
        std::function<void()> task = std::move(r.queue.front());
        r.queue.pop_front();
        lock.unlock();
        runGuarded(task);
        lock.lock();
        finishOne(r);
    }
}

bool waitForDetached(std::chrono::milliseconds timeout) {
    runPendingDetached();
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    const bool allDone = r.finished.wait_for(lock, timeout, [&r] { return r.inFlight == 0; });
    reapFinished(r);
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
