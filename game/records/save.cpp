#include "records/save.h"

#include <condition_variable>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "engine/detached.h"
#include "engine/log.h"
#include "records/kept_values.h"

std::mutex Save::_mutex;

namespace {

// Never destroyed, so that a worker finishing during process exit finds it.
struct SaveState {
    // Order of the saves' starts, across all keys.
    uint64_t nextSequence = 1;
    // Per key, the sequence number of the last value written; guarded by Save::_mutex.
    std::map<std::string, uint64_t, std::less<>> stored;

    std::mutex mutex;  // guards what follows and nextSequence
    std::condition_variable idle;
    int running = 0;
    Save::WorkerHook hook;
};

SaveState& state() {
    static SaveState* instance = new SaveState;
    return *instance;
}

// Counts one save under way and reserves `values` sequence numbers for the
// values it stores; answers the first.
uint64_t startSave(std::size_t values = 1) {
    SaveState& s = state();
    std::lock_guard lock(s.mutex);
    ++s.running;
    const uint64_t first = s.nextSequence;
    s.nextSequence += values;
    return first;
}

void endSave() {
    SaveState& s = state();
    std::lock_guard lock(s.mutex);
    --s.running;
    s.idle.notify_all();
}

// Ends the save when it goes out of scope, also when running out of memory
// threw, so that waitForSaves never waits for a save that is gone.
struct SaveInProgress {
    SaveInProgress() = default;  // the save was counted by startSave()
    SaveInProgress(const SaveInProgress&) = delete;
    SaveInProgress& operator=(const SaveInProgress&) = delete;
    ~SaveInProgress() { endSave(); }
};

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

// Writes the block unless a save of the same key started later has already
// been stored; answers whether it was written. Takes Save::_mutex for the
// check and the write together.
bool storeInOrder(const char* key, uint64_t sequence, const std::vector<uint8_t>& block) {
    std::lock_guard lock(Save::_mutex);
    auto& stored = state().stored;
    auto it = stored.find(key);
    if (it != stored.end() && it->second > sequence) {
        return false;
    }
    if (!Save::getStoreInstance()->setBinary(key, block)) {
        return false;
    }
    stored[key] = sequence;
    return true;
}

// One value of a save: its key and how to make its block. With `logTime`,
// the processor time it took is logged.
struct SaveStep {
    const char* key;
    bool logTime;
    std::function<bool(std::vector<uint8_t>&)> encode;
};

SaveStep fixedStep(const void* record, std::size_t size, const char* key) {
    const auto* bytes = static_cast<const uint8_t*>(record);
    return {key, false, [snapshot = std::vector<uint8_t>(bytes, bytes + size)](std::vector<uint8_t>& block) {
                return Save::encodeFixed(snapshot.data(), snapshot.size(), block);
            }};
}

SaveStep listStep(const std::vector<LevelSaveData>& list, const char* key) {
    return {key, true,
            [snapshot = list](std::vector<uint8_t>& block) { return Save::encodeList(snapshot, block); }};
}

// Encodes and stores the steps in order on one detached worker, counted for
// waitForSaves. A value that is not written (a failed write, or a newer save
// of its key stored first) ends the save: what follows it is not stored.
void runSave(std::vector<SaveStep> steps) {
    const uint64_t first = startSave(steps.size());
    engine::runDetached([first, steps = std::move(steps)] {
        const SaveInProgress inProgress;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const SaveStep& step = steps[i];
            const std::clock_t start = std::clock();
            std::vector<uint8_t> block;
            if (!step.encode(block)) {
                return;
            }
            callHook(step.key);
            const bool written = storeInOrder(step.key, first + i, block);
            if (step.logTime) {
                engine::logf("compress and save data \"%s\": %fs", step.key,
                             static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
            }
            if (!written) {
                return;
            }
        }
    });
}

std::vector<uint8_t> readValue(const char* key) {
    std::lock_guard lock(Save::_mutex);
    return Save::getStoreInstance()->getBinary(key);
}

}  // namespace

void Save::saveFixed(const void* record, std::size_t size, const char* key) {
    runSave({fixedStep(record, size, key)});
}

void Save::saveData(const std::vector<LevelSaveData>& list, const char* key) {
    if (list.empty()) {
        const uint64_t sequence = startSave();
        const SaveInProgress inProgress;
        storeInOrder(key, sequence, {});
        return;
    }
    runSave({listStep(list, key)});
}

void Save::saveListThenFixed(const std::vector<LevelSaveData>& list, const char* key, const void* record,
                             std::size_t size, const char* recordKey) {
    if (list.empty()) {
        saveData(list, key);  // stored before this returns
        saveFixed(record, size, recordKey);
        return;
    }
    runSave({listStep(list, key), fixedStep(record, size, recordKey)});
}

bool Save::loadFixed(void* record, std::size_t size, const char* key) {
    const std::vector<uint8_t> value = readValue(key);
    if (decodeFixed(value, record, size)) {
        return true;
    }
    keepUndecodableValue(key, value);
    return false;
}

bool Save::loadData(std::vector<LevelSaveData>& list, const char* key) {
    const std::vector<uint8_t> value = readValue(key);
    if (decodeList(value, list)) {
        return true;
    }
    keepUndecodableValue(key, value);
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
    if (s.idle.wait_for(lock, timeout, [&s] { return s.running == 0; })) {
        return true;
    }
    engine::logf("shutdown: %d record save(s) still running after %lld ms", s.running,
                 static_cast<long long>(timeout.count()));
    return false;
}

void Save::setWorkerHook(WorkerHook hook) {
    std::lock_guard lock(state().mutex);
    state().hook = std::move(hook);
}
