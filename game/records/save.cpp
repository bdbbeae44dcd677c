#include "records/save.h"

#include <condition_variable>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "engine/detached.h"
#include "engine/log.h"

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

uint64_t startSave() {
    SaveState& s = state();
    std::lock_guard lock(s.mutex);
    ++s.running;
    return s.nextSequence++;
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
// been stored. Takes Save::_mutex for the check and the write together.
void storeInOrder(const char* key, uint64_t sequence, const std::vector<uint8_t>& block) {
    std::lock_guard lock(Save::_mutex);
    auto& stored = state().stored;
    auto it = stored.find(key);
    if (it != stored.end() && it->second > sequence) {
        return;
    }
    if (Save::getStoreInstance()->setBinary(key, block)) {
        stored[key] = sequence;
    }
}

// Runs `encode` and the store on a detached worker, counted for waitForSaves.
// With `logTime`, logs the processor time the whole save took.
template <class Encode>
void runSave(const char* key, bool logTime, Encode encode) {
    const uint64_t sequence = startSave();
    engine::runDetached([key, logTime, sequence, encode = std::move(encode)] {
        const SaveInProgress inProgress;
        const std::clock_t start = std::clock();
        std::vector<uint8_t> block;
        if (encode(block)) {
            callHook(key);
            storeInOrder(key, sequence, block);
            if (logTime) {
                engine::logf("compress and save data \"%s\": %fs", key,
                             static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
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
    const auto* bytes = static_cast<const uint8_t*>(record);
    runSave(key, false, [snapshot = std::vector<uint8_t>(bytes, bytes + size)](std::vector<uint8_t>& block) {
        return encodeFixed(snapshot.data(), snapshot.size(), block);
    });
}

void Save::saveData(const std::vector<LevelSaveData>& list, const char* key) {
    if (list.empty()) {
        const uint64_t sequence = startSave();
        const SaveInProgress inProgress;
        storeInOrder(key, sequence, {});
        return;
    }
    runSave(key, true,
            [snapshot = list](std::vector<uint8_t>& block) { return encodeList(snapshot, block); });
}

bool Save::loadFixed(void* record, std::size_t size, const char* key) {
    return decodeFixed(readValue(key), record, size);
}

bool Save::loadData(std::vector<LevelSaveData>& list, const char* key) {
    return decodeList(readValue(key), list);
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
