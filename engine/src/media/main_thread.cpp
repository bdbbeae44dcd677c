#include "engine/main_thread.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    // Swapped with `posted` on each run, so both keep their capacity.
    std::vector<std::function<void()>> running;
    bool hasWork = false;
};

// Never destroyed: a worker may still post while static destructors run at exit.
Queue& queue() {
    static auto* q = new Queue;
    return *q;
}

}  // namespace

void postToMainThread(std::function<void()> task) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.posted.push_back(std::move(task));
    q.hasWork = true;
}

std::size_t runMainThreadTasks() {
    Queue& q = queue();
    {
        std::lock_guard lock(q.mutex);
        if (!q.hasWork) {
            return 0;
        }
        std::swap(q.posted, q.running);
        q.hasWork = false;
    }
    for (std::function<void()>& task : q.running) {
        if (task) {
            task();
        }
    }
    const std::size_t ran = q.running.size();
    q.running.clear();
    return ran;
}

void discardMainThreadTasks() {
    std::vector<std::function<void()>> dropped;
    Queue& q = queue();
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.posted);
        q.hasWork = false;
    }
}

}  // namespace engine
