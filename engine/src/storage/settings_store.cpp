/*
 * Keeps settings as key and blob pairs in one SQLite table, and goes on without a database when
 * none can be used. open() prepares the directory, then openProblem() runs its checks in order and
 * the first reason found closes the database again. A store without a database still answers:
 * reads come back empty and writes return false. The statements for reading and writing a value
 * are prepared once and shared, so _mutex covers their whole use from binding to reset. shared()
 * keeps one store for the process, guarded by a separate mutex.
 */
#include "engine/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <utility>

#include "data_directory.h"
#include "engine/log.h"
#include "store_schema.h"

namespace engine {
namespace {

struct SharedState {
    std::mutex mutex;
    std::string directory;  // from setDataDirectory; empty: the environment
    SettingsStore::Options options;
    std::shared_ptr<SettingsStore> store;
};

// Built on first use, so it is ready even for a caller that runs during static initialization.
SharedState& sharedState() {
    static SharedState state;
    return state;
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// quick_check reads every page, so a file that is not a database or whose
// pages are damaged is found before anything is written to it. Answers why
// the file cannot be used, or null when it is sound.
const char* checkSound(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    bool ok = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        // A sound database gives a single row "ok"; a damaged one gives rows that describe the
        // damage, so a row alone proves nothing.
        ok = rc == SQLITE_ROW &&
             std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    }
    sqlite3_finalize(check);
    if (ok) {
        return nullptr;
    }
    // A lock that outlasts the busy timeout says nothing about the contents, so it is not reported
    // as damage.
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? "is locked by another program"
                                                    : "is damaged and is left as it is";
}

}  // namespace

// The result is never null. Without a usable database the store is returned with _db unset, and
// the reason is logged here or in openDatabase.
std::shared_ptr<SettingsStore> SettingsStore::open(const std::string& directory, const Options& options) {
    std::shared_ptr<SettingsStore> store(new SettingsStore);
    std::string problem;
    if (directory.empty()) {
        log("settings: no data directory; settings and records will not be kept");
        return store;
    }
    store->_path = directory + "/" + kFileName;
    if (!storage::prepareDirectory(directory, problem)) {
        logf("settings: %s; settings and records will not be kept", problem.c_str());
        return store;
    }
    struct stat info {};
    // A failed stat is let through: usually the file does not exist yet, and SQLite creates it.
    if (::stat(store->_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        logf("settings: \"%s\" is not a regular file; settings and records will not be kept",
             store->_path.c_str());
        return store;
    }
    store->openDatabase(options);
    return store;
}

// Answers why the database cannot be used, or null once both statements are ready. It may return
// with the connection open or a statement prepared; openDatabase cleans up after it.
const char* SettingsStore::openProblem(const Options& options) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int opened =
        sqlite3_open_v2(_path.c_str(), &_db, flags, options.vfs.empty() ? nullptr : options.vfs.c_str());
    if (opened != SQLITE_OK) {
        return "cannot be opened";
    }
    // Another connection may be writing: wait for it rather than take its lock for damage.
    sqlite3_busy_timeout(_db, 5000);
    // SQLite may fall back to a read-only connection when the file cannot be opened for writing,
    // and the open still succeeds.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        return "is read-only";
    }
    if (const char* damage = checkSound(_db)) {
        return damage;
    }
    if (!exec(_db, "PRAGMA synchronous=FULL")) {
        return "cannot be written";
    }
    // Comes before the journal mode is set, since changing that can rewrite the file header and
    // the file may belong to another program.
    if (const char* problem = storage::prepareSettingsSchema(_db)) {
        return problem;
    }
    if (!exec(_db, "PRAGMA journal_mode=DELETE")) {
        return "cannot be written";
    }
    // Preparing compiles the SQL against the actual table, so a missing table or column shows up
    // here rather than at the first read or write.
    if (sqlite3_prepare_v2(_db, "SELECT value FROM settings WHERE key = ?1", -1, &_select, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO settings(key, value) VALUES (?1, ?2)", -1, &_upsert,
                           nullptr) != SQLITE_OK) {
        return "has an unexpected layout";
    }
    return nullptr;
}

void SettingsStore::openDatabase(const Options& options) {
    // A failed open normally still leaves a handle that carries the message; it is null only when
    // SQLite could not allocate one.
    if (const char* problem = openProblem(options)) {
        // SQLite's own message, where it has one, says more than ours.
        const int error = _db ? sqlite3_errcode(_db) : SQLITE_NOMEM;
        // Stays empty when SQLite has no error to report, which happens when one of our own checks
        // refused the file.
        const std::string detail =
            error == SQLITE_OK ? "" : std::string(" (") + (_db ? sqlite3_errmsg(_db) : "out of memory") + ")";
        logf("settings: database \"%s\" %s%s; settings and records will not be kept", _path.c_str(), problem,
             detail.c_str());
        // Must follow the log line, because the message is read from the connection.
        closeDatabase();
    }
}

// Statements go first: sqlite3_close refuses a connection that still has some. Null pointers are
// harmless in these calls, so this works after a partial open, and resetting the fields allows a
// second call from the destructor.
void SettingsStore::closeDatabase() {
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_close(_db);
    _select = nullptr;
    _upsert = nullptr;
    _db = nullptr;
}

SettingsStore::~SettingsStore() {
    closeDatabase();
}

// An absent key, an empty value, a read error and a store without a database give the same empty
// result; only the read error is logged.
std::vector<std::uint8_t> SettingsStore::getBinary(std::string_view key) const {
    std::lock_guard lock(_mutex);
    std::vector<std::uint8_t> value;
    if (!_db) {
        return value;
    }
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying. They must stay valid
    // until the bindings are cleared below.
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(_select);
    if (rc == SQLITE_ROW) {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(_select, 0));
        // An empty blob comes back as a null pointer with 0 bytes, which leaves the value empty.
        // The bytes are copied because the reset ends SQLite's hold on them.
        value.assign(bytes, bytes + sqlite3_column_bytes(_select, 0));
    } else if (rc != SQLITE_DONE) {
        logf("settings: cannot read \"%.*s\": %s", static_cast<int>(key.size()), key.data(),
             sqlite3_errmsg(_db));
    }
    // Until the reset the statement stays active and may hold a read lock on the file, which would
    // keep other connections from writing.
    sqlite3_reset(_select);
    sqlite3_clear_bindings(_select);
    return value;
}

// Replaces an existing value for the key. True means that SQLite finished the statement; the write
// commits by itself, as no transaction is opened around it.
bool SettingsStore::setBinary(std::string_view key, std::span<const std::uint8_t> value) {
    std::lock_guard lock(_mutex);
    if (!_db) {
        return false;
    }
    // A null pointer would bind SQL NULL; an empty value must stay an empty blob.
    static const std::uint8_t kNothing = 0;
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_blob(_upsert, 2, value.empty() ? &kNothing : value.data(), static_cast<int>(value.size()),
                      SQLITE_STATIC);
    const int rc = sqlite3_step(_upsert);
    if (rc != SQLITE_DONE) {
        logf("settings: cannot store \"%.*s\": %s", static_cast<int>(key.size()), key.data(),
             sqlite3_errmsg(_db));
    }
    sqlite3_reset(_upsert);
    sqlite3_clear_bindings(_upsert);
    return rc == SQLITE_DONE;
}

// Keys come back in SQLite's order. An error part way through is logged, and the keys found up to
// then are still returned.
std::vector<std::string> SettingsStore::keysStartingWith(std::string_view prefix) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> keys;
    if (!_db) {
        return keys;
    }
    sqlite3_stmt* query = nullptr;
    int rc = sqlite3_prepare_v2(_db, "SELECT key FROM settings ORDER BY key", -1, &query, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
            const std::string_view key(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(query, 0)));
            // Compared byte by byte, so "%" and "_" have no special meaning, and an empty prefix
            // matches every key.
            if (key.starts_with(prefix)) {
                keys.emplace_back(key);
            }
        }
    }
    sqlite3_finalize(query);
    if (rc != SQLITE_DONE) {
        logf("settings: cannot list the keys: %s", sqlite3_errmsg(_db));
    }
    return keys;
}

// Names the directory without opening or creating anything. The override is copied under the lock,
// and the environment is read after the lock is released.
std::string SettingsStore::dataDirectory(std::string* whyNone) {
    std::string override;
    {
        SharedState& state = sharedState();
        std::lock_guard lock(state.mutex);
        override = state.directory;
    }
    storage::DataDirectoryChoice choice = storage::chooseDataDirectory(override);
    if (whyNone) {
        *whyNone = choice.whyNone;
    }
    return choice.path;
}

// Takes effect at the next shared() call. Callers that still hold the old store keep it working,
// and its database closes when the last of them lets go.
void SettingsStore::setDataDirectory(std::string directory, Options options) {
    SharedState& state = sharedState();
    std::lock_guard lock(state.mutex);
    state.directory = std::move(directory);
    state.options = std::move(options);
    state.store.reset();
}

// The mutex is held while opening, so two threads cannot open the database twice.
std::shared_ptr<SettingsStore> SettingsStore::shared() {
    SharedState& state = sharedState();
    std::lock_guard lock(state.mutex);
    if (!state.store) {
        storage::DataDirectoryChoice choice = storage::chooseDataDirectory(state.directory);
        if (!choice.note.empty()) {
            logf("settings: %s", choice.note.c_str());
        }
        if (choice.path.empty()) {
            logf("settings: %s; settings and records will not be kept", choice.whyNone.c_str());
            // A store without a database is remembered too, so the failure is logged once and not
            // tried again until setDataDirectory drops the store.
            state.store.reset(new SettingsStore);
        } else {
            state.store = open(choice.path, state.options);
        }
    }
    return state.store;
}

}  // namespace engine
