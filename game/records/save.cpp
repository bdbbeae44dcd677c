#include "records/save.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <thread>
#include <utility>

#include "engine/detached.h"
#include "engine/log.h"
#include "records/kept_values.h"

std::mutex Save::_mutex;

namespace {

// One value of a save: its key and how to make its block. With `logTime`,
// the processor time it took is logged.
struct SaveStep {
    const char* key;
    bool logTime;
    std::function<bool(std::vector<uint8_t>&)> encode;
};

// A save waiting for the worker: its values, stored in this order.
using SaveJob = std::vector<SaveStep>;

bool sameKeys(const SaveJob& a, const SaveJob& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SaveStep& x, const SaveStep& y) { return std::strcmp(x.key, y.key) == 0; });
}

// Never destroyed, so that a worker finishing during process exit finds it.
struct SaveState {
    std::mutex mutex;  // guards what follows
    std::condition_variable idle;
    // Saves not yet taken by the worker, oldest first.
    std::deque<SaveJob> queue;
    // The worker is at work (at most one: saves are stored in the order they were made).
    bool working = false;
    Save::WorkerHook hook;
};

SaveState& state() {
    static SaveState* instance = new SaveState;
    return *instance;
}

void callHook(const char* key) {
    Save::WorkerHook hook;
    {
        std::lock_guard lock(state().mutex);
        hook = state().hook;
    }
    if (hook) {
        hook(key);
    }
}

// Encodes and stores the values of one save in order. A value that is not
// written (the encoder or the store failed) ends the save: what follows it
// is not stored, so a count never gets ahead of its list.
void store(const SaveJob& job) {
    for (const SaveStep& step : job) {
        const std::clock_t start = std::clock();
        std::vector<uint8_t> block;
        if (!step.encode(block)) {
            return;
        }
        callHook(step.key);
        bool written = false;
        {
            std::lock_guard lock(Save::_mutex);
            written = Save::getStoreInstance()->setBinary(step.key, block);
        }
        if (step.logTime) {
            engine::logf("compress and save data \"%s\": %fs", step.key,
                         static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
        }
        if (!written) {
            return;
        }
    }
}

// The worker: stores the queued saves one after the other until none is
// left, and marks itself idle in the same step that finds the queue empty,
// so that a save queued at that moment starts a new worker. Also marked idle
// when running out of memory threw, so that waitForSaves never waits for a
// worker that is gone.
void work() {
    SaveState& s = state();
    struct IdleOnThrow {
        SaveState& s;
        bool idle = false;
        ~IdleOnThrow() {
            if (!idle) {
                std::lock_guard lock(s.mutex);
                s.working = false;
                s.idle.notify_all();
            }
        }
    } guard{s};
    for (;;) {
        SaveJob job;
        {
            std::lock_guard lock(s.mutex);
            if (s.queue.empty()) {
                s.working = false;
                guard.idle = true;
                s.idle.notify_all();
                return;
            }
            job = std::move(s.queue.front());
            s.queue.pop_front();
        }
        store(job);
    }
}

// Hands a save to the worker, starting it when it is idle. A save of the
// same keys still waiting is dropped: the newer snapshot replaces it, so a
// run of quick saves coalesces into few writes. The new one goes to the end
// of the queue, so that the last save made of a key is the last one stored.
void queueSave(SaveJob job) {
    SaveState& s = state();
    bool start = false;
    {
        std::lock_guard lock(s.mutex);
        std::erase_if(s.queue, [&job](const SaveJob& waiting) { return sameKeys(waiting, job); });
        s.queue.push_back(std::move(job));
        start = !s.working;
        s.working = true;
    }
    if (start) {
        engine::runDetached(work);
    }
}

SaveStep fixedStep(const void* record, std::size_t size, const char* key) {
    const auto* bytes = static_cast<const uint8_t*>(record);
    return {key, false, [snapshot = std::vector<uint8_t>(bytes, bytes + size)](std::vector<uint8_t>& block) {
                return Save::encodeFixed(snapshot.data(), snapshot.size(), block);
            }};
}

SaveStep listStep(const std::vector<LevelSaveData>& list, const char* key) {
    if (list.empty()) {
        return {key, false, [](std::vector<uint8_t>& block) {
                    block.clear();
                    return true;
                }};
    }
    return {key, true,
            [snapshot = list](std::vector<uint8_t>& block) { return Save::encodeList(snapshot, block); }};
}

// The value under `key` and its stored length; of a value larger than any
// the game writes only the first bytes, kept aside as they are.
std::vector<uint8_t> readValue(const char* key, std::size_t& storedSize) {
    std::lock_guard lock(Save::_mutex);
    const auto store = Save::getStoreInstance();
    storedSize = store->valueSize(key);
    return storedSize > kLargestValueBytes ? store->getBinaryPrefix(key, kKeptPrefixBytes)
                                           : store->getBinary(key);
}

}  // namespace

void Save::saveFixed(const void* record, std::size_t size, const char* key) {
    queueSave({fixedStep(record, size, key)});
}

void Save::saveData(const std::vector<LevelSaveData>& list, const char* key) {
    queueSave({listStep(list, key)});
}

void Save::saveListThenFixed(const std::vector<LevelSaveData>& list, const char* key, const void* record,
                             std::size_t size, const char* recordKey) {
    queueSave({listStep(list, key), fixedStep(record, size, recordKey)});
}

bool Save::loadFixed(void* record, std::size_t size, const char* key) {
    std::size_t storedSize = 0;
    const std::vector<uint8_t> value = readValue(key, storedSize);
    if (storedSize <= kLargestValueBytes && decodeFixed(value, record, size)) {
        return true;
    }
    keepUndecodableValue(key, value, storedSize);
    return false;
}

bool Save::loadData(std::vector<LevelSaveData>& list, const char* key) {
    std::size_t storedSize = 0;
    const std::vector<uint8_t> value = readValue(key, storedSize);
    if (storedSize <= kLargestValueBytes && decodeList(value, list)) {
        return true;
    }
    keepUndecodableValue(key, value, storedSize);
    return false;
}

std::shared_ptr<engine::SettingsStore> Save::getStoreInstance() {
    std::shared_ptr<engine::SettingsStore> store = engine::SettingsStore::shared();
    while (!store) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        store = engine::SettingsStore::shared();
    }
    return store;
}

bool Save::waitForSaves(std::chrono::milliseconds timeout) {
    engine::runPendingDetached();
    SaveState& s = state();
    std::unique_lock lock(s.mutex);
    if (s.idle.wait_for(lock, timeout, [&s] { return !s.working; })) {
        return true;
    }
    engine::logf("shutdown: %zu record save(s) still waiting after %lld ms", s.queue.size() + 1,
                 static_cast<long long>(timeout.count()));
    return false;
}

void Save::setWorkerHook(WorkerHook hook) {
    std::lock_guard lock(state().mutex);
    state().hook = std::move(hook);
}
