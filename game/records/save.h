#pragma once

// Save: the record container and its storage in the engine's settings store.
//
// Container: a zlib stream (default level) whose two header bytes 0x78 0x9C
// are replaced by the marker 0x6D 0x01 ("m", 1); the list form appends the
// record count as a 32-bit little-endian trailer; then the whole block goes
// through crypto_01. An empty list is stored as an empty value.
//
// Saving copies the record at once and hands the copy to the save worker
// (one detached task at a time, engine/detached.h), which compresses and
// stores the saves in the order they were made; loading runs on the caller's
// thread. Save::_mutex is held around every single read or write of the
// store, never during compression. A save of the same keys made while an
// older one still waits for the worker replaces it, so a run of quick saves
// coalesces into few writes and the newest snapshot is the one that stays.
//
// At an orderly end of the program, waitForSaves() waits (bounded) for saves
// under way; a save cut off by a crash is never half-written, because the
// store commits each value in one transaction.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "engine/settings_store.h"
#include "records/save_data.h"

class Save {
public:
    // Starts saving a snapshot of `*record` under `key` (fixed form) and
    // returns at once. `key` must outlive the worker (string literals do).
    template <class T>
    static void saveData(const T* record, const char* key) {
        static_assert(std::is_trivially_copyable_v<T>);
        saveFixed(record, sizeof(T), key);
    }
    // A copy is saved in the list form; an empty list stores an empty value.
    static void saveData(const std::vector<LevelSaveData>& list, const char* key);
    // Saves the list as above and then a snapshot of `*record` (fixed form),
    // in that order: the record is stored only once the list is, so a kill
    // between the two never leaves the record ahead of the list.
    template <class T>
    static void saveData(const std::vector<LevelSaveData>& list, const char* key, const T* record,
                         const char* recordKey) {
        static_assert(std::is_trivially_copyable_v<T>);
        saveListThenFixed(list, key, record, sizeof(T), recordKey);
    }

    // True and `*record` overwritten with the stored bytes (a shorter payload
    // overwrites only its leading bytes); false and `*record` untouched when
    // the value is absent or damaged.
    template <class T>
    static bool loadData(T* record, const char* key) {
        static_assert(std::is_trivially_copyable_v<T>);
        return loadFixed(record, sizeof(T), key);
    }
    // True and the list replaced by exactly the stored records; false and the
    // list untouched on any failure.
    static bool loadData(std::vector<LevelSaveData>& list, const char* key);

    // The byte-pair exchange: the bytes after the two marker bytes are split
    // into two halves, and every even-numbered byte of the first half trades
    // places with the byte at the same position in the second half. Depends
    // only on `length`, never touches bytes 0 and 1, and is its own inverse.
    static void crypto_01(uint8_t* data, std::size_t length);
    static void swap(uint8_t* a, uint8_t* b);

    // The container codec, without the store (used by the workers, loading
    // and the fuzz targets). Encoders return false when zlib fails.
    static bool encodeFixed(const void* record, std::size_t size, std::vector<uint8_t>& out);
    static bool encodeList(const std::vector<LevelSaveData>& list, std::vector<uint8_t>& out);
    static bool decodeFixed(std::vector<uint8_t> value, void* record, std::size_t size);
    static bool decodeList(std::vector<uint8_t> value, std::vector<LevelSaveData>& list);

    // The engine's process-wide settings store.
    static std::shared_ptr<engine::SettingsStore> getStoreInstance();

    // Waits until no save is under way, at most `timeout`; true when all have
    // finished. Called at an orderly end of the program.
    static bool waitForSaves(std::chrono::milliseconds timeout);

    // Test hook, called by the worker for each value after encoding and
    // before it takes _mutex; a test blocks in it to hold a save back.
    // Empty: no hook.
    using WorkerHook = std::function<void(const char* key)>;
    static void setWorkerHook(WorkerHook hook);

    static std::mutex _mutex;

private:
    static void saveFixed(const void* record, std::size_t size, const char* key);
    static void saveListThenFixed(const std::vector<LevelSaveData>& list, const char* key, const void* record,
                                  std::size_t size, const char* recordKey);
    static bool loadFixed(void* record, std::size_t size, const char* key);
};
