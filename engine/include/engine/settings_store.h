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
// Failure: no directory, a directory that cannot be made, a path that is a
// file, a file that is not a database, or one another program made gives one
// log line saying what and where, and the store behaves as empty: reads find
// nothing, writes return false. Such a file is never written to; another
// program's database is only read (its header, then its schema through a
// read-only, immutable connection), so none of its files, WAL included,
// change.
//
// Read-only: a file or folder that cannot be written, or a disk too full to
// set the database up, is still read: the values are there, writes return
// false without touching anything, and writeProblem() says why (one log
// line).
//
// Damage: when SQLite finds our database damaged (quick_check at open), the
// file is copied aside as "settings.db.damaged.<UTC time>", every value that
// can still be read is put into a new database in its place, and the store
// goes on from there (one log line). Only values on damaged pages are lost.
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

    // Why SQLite could not open the store's files in `directory` (its path,
    // made absolute, is too long), or "" when it can. The program refuses to
    // start on such a directory rather than run without records.
    static std::string pathProblem(const std::string& directory);

    // Sets the directory (and options) of the process-wide store, overriding
    // the environment. An empty directory returns to the environment. Closes
    // the current process-wide store, if any; the next shared() opens the new
    // one. Call it before first use (start-up, or a test's set-up).
    static void setDataDirectory(std::string directory, Options options = {});

    // The process-wide store, opened on first use. Never null. Holders keep
    // it alive, so a worker may finish with it after setDataDirectory().
    static std::shared_ptr<SettingsStore> shared();

    // Called, on the writing thread, after each change a store of this
    // process has written (a value set or removed); null calls nothing. The
    // browser copies the store's files to its own storage from here: only
    // once the write has returned are the files whole.
    static void setWriteObserver(void (*observer)());

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // True when the database is open and sound: its values can be read.
    bool isUsable() const { return _db != nullptr; }
    // True when values can also be stored.
    bool isWritable() const { return _db != nullptr && _upsert != nullptr; }
    // Why values read cannot be stored ("the file is read-only", "database or
    // disk is full"); empty when they can, or when there is nothing to read.
    const std::string& writeProblem() const { return _writeProblem; }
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

    // The length of the value under `key` (0 when there is none), and its
    // first `count` bytes: a value too large to read whole can be looked at.
    std::size_t valueSize(std::string_view key) const;
    std::vector<std::uint8_t> getBinaryPrefix(std::string_view key, std::size_t count) const;

    // Removes the value under `key` in one durable transaction; false (one
    // log line) when it could not be removed. Removing a missing key is fine.
    bool remove(std::string_view key);

private:
    // What stands in the way of using the database as it was opened.
    enum class Obstacle { None, CannotWrite, Damaged, Fatal };
    struct OpenProblem {
        Obstacle obstacle = Obstacle::None;
        std::string text;  // what is wrong, with SQLite's own message where it has one
    };

    SettingsStore() = default;
    // Opens _db, read-only where it cannot be written, repairing a damaged
    // one; on failure logs why and leaves the store unusable.
    void openDatabase(const Options& options);
    OpenProblem openWritable(const Options& options);
    OpenProblem openReadOnly(const Options& options);
    // Puts what can be read of the damaged file into a new one in its place;
    // false after a log line when that was not possible.
    bool replaceDamaged(const Options& options);
    // The problem of the last SQLite call on _db, worded with `what`.
    OpenProblem problem(Obstacle obstacle, const char* what) const;
    bool prepareStatements(bool writable);
    // Runs `sql` with the key bound as ?1: its one value, as bytes (an
    // integer as its 8 bytes in memory order); empty when there is no row.
    std::vector<std::uint8_t> runOnValue(const char* sql, std::string_view key) const;
    void closeDatabase();

    mutable std::mutex _mutex;
    std::string _path;
    std::string _writeProblem;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
};

}  // namespace engine
