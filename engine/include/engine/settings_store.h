#pragma once

// SettingsStore: binary values under string keys, kept in a SQLite database
// ("settings.db") in the per-user data directory.
//
// Where: the directory given to setDataDirectory() (the program's --data-dir
// flag), else $KELVARA_DATA_DIR, else $XDG_DATA_HOME/kelvara when
// XDG_DATA_HOME is an absolute path (a relative one is ignored, with a log
// line), else $HOME/.local/share/kelvara. A missing directory is created with
// mode 0700, parents included.
//
// Durability: every setBinary() is one transaction committed with
// synchronous=FULL, so a value it reported stored survives a crash or a power
// loss; a failed write (full disk, I/O error) returns false and leaves the old
// value in place. Values are only ever bound as statement parameters.
//
// Failure: no directory, a directory that cannot be made or written, a path
// that is a file, or a damaged database gives one log line saying what and
// where, and the store behaves as empty: reads find nothing, writes return
// false. A damaged file is never touched, let alone overwritten.
//
// Threads: every method is safe to call from any thread, also concurrently;
// each call is serialised inside the store. Callers may hold their own lock
// around a call (the store never calls back out), which is how the game keeps
// its save order.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    struct Options {
        // Name of a SQLite VFS registered by the caller; empty for SQLite's
        // default. Lets a test put a disk that fails under the store.
        std::string vfs;
    };

    static constexpr const char* kFileName = "settings.db";

    // Opens, or creates, the store in `directory`. Never fails: on any problem
    // it logs one line and hands back a store that behaves as empty.
    static std::shared_ptr<SettingsStore> open(const std::string& directory, const Options& options = {});

    // Where the process-wide store lives, from the environment as described
    // above, or the directory set with setDataDirectory(). Empty when no
    // directory can be named (HOME unset and no override); `whyNone` then
    // receives the reason.
    static std::string dataDirectory(std::string* whyNone = nullptr);

    // Sets the directory (and options) of the process-wide store, overriding
    // the environment. An empty directory returns to the environment. Closes
    // the current process-wide store, if any; the next shared() opens the new
    // one. Call it before first use (start-up, or a test's set-up).
    static void setDataDirectory(std::string directory, Options options = {});

    // The process-wide store, opened on first use. Never null. Holders keep
    // it alive, so a worker may finish with it after setDataDirectory().
    static std::shared_ptr<SettingsStore> shared();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // True when the database is open, sound and writable.
    bool isUsable() const { return _db != nullptr; }
    // Full path of the database file ("" when there is no directory).
    const std::string& filePath() const { return _path; }

    // The value stored under `key`; empty when there is none, when the store
    // is unusable, or on a read error (logged).
    std::vector<std::uint8_t> getBinary(std::string_view key) const;

    // Stores `value` (may be empty) under `key`, replacing the old value, in
    // one durable transaction. False (and one log line) when it could not be
    // stored; the old value then stands.
    bool setBinary(std::string_view key, std::span<const std::uint8_t> value);

    // The keys that begin with `prefix`, in byte order; empty when the store
    // is unusable or on a read error (logged).
    std::vector<std::string> keysStartingWith(std::string_view prefix) const;

private:
    SettingsStore() = default;
    // Opens _db; on failure logs why and leaves the store unusable.
    void openDatabase(const Options& options);
    // Why the database cannot be used, or null when it is open and ready.
    const char* openProblem(const Options& options);
    void closeDatabase();

    mutable std::mutex _mutex;
    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
};

}  // namespace engine
