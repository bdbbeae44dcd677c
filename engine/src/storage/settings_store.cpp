/*
 * Keeps settings and records as rows of key and bytes in one SQLite file, and chooses, opens,
 * checks and, when damaged, rebuilds that file. Control runs from shared() or open() to
 * openDatabase(), which tries a writable connection, replaces a damaged file once, and falls back
 * to reading only. Failure to open is logged and still yields a store object, whose reads come
 * back empty and whose writes return false. The read and write methods serialize on the store's
 * own mutex, while a separate process-wide state holds the chosen directory, the options and the
 * shared store.
 */
#include "engine/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <utility>

#include "data_directory.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "store_recovery.h"
#include "store_schema.h"

namespace engine {
namespace {

// One observer for the whole process, whichever store did the write; null means nobody is told.
std::atomic<void (*)()> gWriteObserver{nullptr};

// The pointer is loaded once, so clearing the observer on another thread cannot turn it null
// between the test and the call. A call already under way may still reach the previous observer.
void notifyWritten() {
    if (auto* observer = gWriteObserver.load()) {
        observer();
    }
}

// What setDataDirectory sets and shared() uses. The mutex guards every other field here, but not
// the contents of the store, which has a mutex of its own.
struct SharedState {
    std::mutex mutex;
    std::string directory;  // from setDataDirectory; empty: the environment
    SettingsStore::Options options;
    // Null until shared() first needs it, and null again after setDataDirectory.
    std::shared_ptr<SettingsStore> store;
};

// Built on the first call, so it is ready even when another file's static initializer asks for it.
SharedState& sharedState() {
    static SharedState state;
    return state;
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// quick_check reads every page, so damage is found before anything is written.
// Answers SQLITE_OK when the database is sound, SQLITE_CORRUPT when it is
// damaged, or the error that kept it from being checked.
int checkSound(sqlite3* db) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        // A sound database answers with the single row "ok"; otherwise the first row already
        // describes damage, so one step is enough.
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            rc = text && std::string_view(text) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        }
    }
    sqlite3_finalize(check);
    // A file that is not a database counts as damaged. The mask reduces an extended code to its
    // primary one: SQLITE_IOERR_READ is 266, and 266 & 0xFF is 10, SQLITE_IOERR, so callers can
    // compare with the plain constants.
    return rc == SQLITE_NOTADB ? SQLITE_CORRUPT : rc & 0xFF;
}

// With copy_options::none an existing target is an error, so an earlier copy is never overwritten.
// Errors come back as false instead of an exception.
bool copyFile(const std::string& from, const std::string& to) {
    std::error_code error;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, error) && !error;
}

// A new database at `path` holding `values`, made in full or not at all.
bool writeFreshDatabase(const std::string& path, const std::vector<storage::StoredValue>& values,
                        const SettingsStore::Options& options) {
    // A file left here by an interrupted repair must go first: SQLITE_OPEN_CREATE would open it as
    // it is, and its keys could collide with the plain INSERTs below.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              options.vfs.empty() ? nullptr : options.vfs.c_str()) == SQLITE_OK &&
              exec(db, "PRAGMA synchronous=FULL") && exec(db, "PRAGMA journal_mode=DELETE") &&
              storage::prepareSettingsSchema(db).empty() && exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO settings(key, value) VALUES (?1, ?2)", -1, &insert,
                                  nullptr) == SQLITE_OK;
    static const std::uint8_t kNothing = 0;
    // The vector outlives each step, so SQLITE_STATIC can bind its bytes without a copy. The first
    // failure ends the loop and, through `ok`, skips the COMMIT.
    for (std::size_t i = 0; ok && i < values.size(); ++i) {
        const auto& [key, value] = values[i];
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, value.empty() ? &kNothing : value.data(), static_cast<int>(value.size()),
                          SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    if (!ok) {
        std::filesystem::remove(path);
    }
    return ok;
}

}  // namespace

// Never returns null. Without a usable directory or file the store has no connection, and callers
// use it in the same way.
std::shared_ptr<SettingsStore> SettingsStore::open(const std::string& directory, const Options& options) {
    std::shared_ptr<SettingsStore> store(new SettingsStore);
    std::string problem;
    if (directory.empty()) {
        log("settings: no data directory; settings and records will not be kept");
        return store;
    }
    store->_path = directory + "/" + kFileName;
    if (!storage::prepareDirectory(directory, problem)) {
        if (!storage::isDirectory(directory)) {
            logf("settings: %s; settings and records will not be kept", problem.c_str());
            return store;
        }
        // A folder that cannot be written may still hold the records.
        store->_writeProblem = problem;
    }
    // stat follows links, so a link to a regular file is accepted. A missing file passes as well,
    // because openWritable creates it.
    struct stat info {};
    if (::stat(store->_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        logf("settings: \"%s\" is not a regular file; settings and records will not be kept",
             store->_path.c_str());
        store->_writeProblem.clear();
        return store;
    }
    store->openDatabase(options);
    return store;
}

// Joins our wording with SQLite's last error, for example "is locked by another program (database
// is locked)". It must run before closeDatabase, which drops the handle holding that error. A null
// handle after an open means SQLite could not allocate one.
SettingsStore::OpenProblem SettingsStore::problem(Obstacle obstacle, const char* what) const {
    const int error = _db ? sqlite3_errcode(_db) : SQLITE_NOMEM;
    std::string text = what;
    if (error != SQLITE_OK && error != SQLITE_ROW && error != SQLITE_DONE) {
        text += std::string(" (") + (_db ? sqlite3_errmsg(_db) : "out of memory") + ")";
    }
    return {obstacle, text};
}

// In read-only use _upsert stays null, and that is how setBinary and remove know that they must
// refuse.
bool SettingsStore::prepareStatements(bool writable) {
    return sqlite3_prepare_v2(_db, "SELECT value FROM settings WHERE key = ?1", -1, &_select, nullptr) ==
               SQLITE_OK &&
           (!writable ||
            sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO settings(key, value) VALUES (?1, ?2)", -1,
                               &_upsert, nullptr) == SQLITE_OK);
}

// The obstacle returned decides what openDatabase does next: Damaged leads to a repair,
// CannotWrite to a read-only attempt, Fatal to giving up. On failure the handle may still be open,
// and the caller closes it.
SettingsStore::OpenProblem SettingsStore::openWritable(const Options& options) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(_path.c_str(), &_db, flags, options.vfs.empty() ? nullptr : options.vfs.c_str()) !=
        SQLITE_OK) {
        return problem(Obstacle::CannotWrite, "cannot be opened for writing");
    }
    // Another connection may be writing: wait for it rather than take its lock for damage.
    sqlite3_busy_timeout(_db, 5000);
    // SQLite can open a write-protected file read-only although READWRITE was asked for, so a
    // successful open does not prove that saving works.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        return {Obstacle::CannotWrite, "the file is read-only"};
    }
    if (const int sound = checkSound(_db); sound != SQLITE_OK) {
        return sound == SQLITE_CORRUPT ? problem(Obstacle::Damaged, "is damaged")
               : sound == SQLITE_BUSY || sound == SQLITE_LOCKED
                   ? problem(Obstacle::Fatal, "is locked by another program")
                   : problem(Obstacle::Fatal, "cannot be read");
    }
    switch (storage::ownerOf(_db)) {
        case storage::Owner::Other:
            return {Obstacle::Fatal, "was made by another program and is left as it is"};
        case storage::Owner::Unknown:
            return problem(Obstacle::Fatal, "cannot be read");
        default:
            break;
    }
    if (!exec(_db, "PRAGMA synchronous=FULL")) {
        return problem(Obstacle::CannotWrite, "cannot be written");
    }
    if (std::string schema = storage::prepareSettingsSchema(_db); !schema.empty()) {
        return {Obstacle::CannotWrite, schema};
    }
    if (!exec(_db, "PRAGMA journal_mode=DELETE")) {
        return problem(Obstacle::CannotWrite, "cannot be written");
    }
    // Comes after the schema step, since the statements compile only if the settings table and its
    // columns exist.
    if (!prepareStatements(true)) {
        return problem(Obstacle::Fatal, "has an unexpected layout");
    }
    return {};
}

// Damage is Fatal here, because a repair needs a writable directory. Success can also mean that
// there is nothing to read: _db is then null and lookups come back empty.
SettingsStore::OpenProblem SettingsStore::openReadOnly(const Options& options) {
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(_path.c_str(), &_db, flags, options.vfs.empty() ? nullptr : options.vfs.c_str()) !=
        SQLITE_OK) {
        // Nothing there to read: the store is empty, and nothing can be saved.
        closeDatabase();
        return {};
    }
    sqlite3_busy_timeout(_db, 5000);
    if (checkSound(_db) != SQLITE_OK) {
        return problem(Obstacle::Fatal, "cannot be read, and cannot be repaired while it cannot be written");
    }
    const storage::Owner owner = storage::ownerOf(_db);
    // No connection is kept for a database without an owner, as its settings table cannot be
    // counted on and preparing the SELECT could fail.
    if (owner == storage::Owner::Nobody) {
        closeDatabase();
        return {};
    }
    if ((owner != storage::Owner::Us && owner != storage::Owner::Unmarked) || !prepareStatements(false)) {
        return problem(Obstacle::Fatal, "cannot be read");
    }
    return {};
}

// Copies the damaged file aside, reads what it can from the original, then puts a new database in
// its place. Returns true with the connection closed, so the caller has to open again. Nothing is
// changed in the original until both the copy and the new file are complete.
bool SettingsStore::replaceDamaged(const Options& options) {
    closeDatabase();
    const std::string aside = _path + ".damaged." + utcStamp();
    // SQLite finds a rollback journal by the database's name plus "-journal", so the copy's
    // journal gets the copy's name with the same ending.
    const std::string journal = _path + "-journal";
    if (!copyFile(_path, aside) ||
        (std::filesystem::exists(journal) && !copyFile(journal, aside + "-journal"))) {
        logf(
            "settings: database \"%s\" is damaged and cannot be copied aside; it is left as it is and "
            "settings and records will not be kept",
            _path.c_str());
        return false;
    }
    // May be empty when no row can be read; the repair then goes on and yields an empty database.
    const std::vector<storage::StoredValue> values = storage::readIntactValues(_path);
    // Made beside it and moved over it in one step: a crash leaves one or the other.
    const std::string fresh = _path + "~";
    std::error_code error;
    bool replaced = writeFreshDatabase(fresh, values, options);
    if (replaced) {
        // Must precede the rename: SQLite could otherwise take the old journal for the new
        // database's and roll its pages into it. A journal that does not exist is not an error for
        // remove.
        std::filesystem::remove(journal, error);  // it belongs to the damaged file
        replaced = !error;
    }
    if (replaced) {
        std::filesystem::rename(fresh, _path, error);
        replaced = !error;
    }
    if (!replaced) {
        logf(
            "settings: database \"%s\" is damaged (a copy is kept as \"%s\") and cannot be replaced; "
            "settings and records will not be kept",
            _path.c_str(), aside.c_str());
        return false;
    }
    logf(
        "settings: database \"%s\" was damaged: a copy is kept as \"%s\", and the %zu values that could "
        "be read are in a new database",
        _path.c_str(), aside.c_str(), values.size());
    return true;
}

// Leaves the store in one of three states: writable with both statements, read-only with _select
// at most, or closed. _writeProblem stays non-empty only in the read-only case, where it tells why
// nothing is saved.
void SettingsStore::openDatabase(const Options& options) {
    const char* unusable = nullptr;
    // Needed ahead of openWritable, where checkSound reports a file that is no database as
    // damaged; without this test such a file would be replaced by a new one.
    switch (storage::fileOwner(_path)) {
        case storage::Owner::Other:
            unusable = "was made by another program and is left as it is";
            break;
        case storage::Owner::Unknown:
            unusable = "is not a settings database (damaged, or not a database at all) and is left as it is";
            break;
        default:
            break;
    }
    if (unusable) {
        logf("settings: database \"%s\" %s; settings and records will not be kept", _path.c_str(), unusable);
        _writeProblem.clear();
        return;
    }
    OpenProblem trouble;
    // Already set when open() could not prepare the directory; the writable attempt is then
    // skipped.
    if (_writeProblem.empty()) {
        trouble = openWritable(options);
        if (trouble.obstacle == Obstacle::Damaged) {
            if (!replaceDamaged(options)) {
                closeDatabase();
                return;
            }
            // Tried once more only. If the new database is reported as damaged too, the last
            // branch of this method closes the store instead of repairing again.
            trouble = openWritable(options);
        }
        if (trouble.obstacle == Obstacle::CannotWrite) {
            _writeProblem = trouble.text;
        }
    }
    if (!_writeProblem.empty()) {
        // The failed writable attempt may have left a handle and statements behind, and
        // openReadOnly would overwrite those pointers.
        closeDatabase();
        trouble = openReadOnly(options);
        if (trouble.obstacle == Obstacle::None) {
            logf("settings: database \"%s\" cannot be written: %s; records are read but not saved",
                 _path.c_str(), _writeProblem.c_str());
        }
    }
    if (trouble.obstacle != Obstacle::None) {
        logf("settings: database \"%s\" %s; settings and records will not be kept", _path.c_str(),
             trouble.text.c_str());
        _writeProblem.clear();
        closeDatabase();
    }
}

// Statements go before the connection, because sqlite3_close refuses with SQLITE_BUSY while any
// remain. Null pointers are accepted by all three calls, and resetting the members makes a second
// call, such as the destructor's, harmless.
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

// A missing key, an empty value, a failed read and a closed store all give an empty vector. The
// lock covers the whole bind, step and reset, since callers share the one _select statement.
std::vector<std::uint8_t> SettingsStore::getBinary(std::string_view key) const {
    std::lock_guard lock(_mutex);
    std::vector<std::uint8_t> value;
    if (!_db) {
        return value;
    }
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(_select);
    if (rc == SQLITE_ROW) {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(_select, 0));
        value.assign(bytes, bytes + sqlite3_column_bytes(_select, 0));
    } else if (rc != SQLITE_DONE) {
        logf("settings: cannot read \"%.*s\": %s", static_cast<int>(key.size()), key.data(),
             sqlite3_errmsg(_db));
    }
    // The bytes are copied out before this, as the column pointer dies with the reset. The reset
    // also ends the read, and clearing the bindings drops the pointer to the caller's key.
    sqlite3_reset(_select);
    sqlite3_clear_bindings(_select);
    return value;
}

// Replaces any value already under the key. Returns false when the store is closed or read-only,
// or when SQLite reports an error.
bool SettingsStore::setBinary(std::string_view key, std::span<const std::uint8_t> value) {
    std::lock_guard lock(_mutex);
    if (!_upsert) {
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
    if (rc != SQLITE_DONE) {
        return false;
    }
    // Reached only after the row is stored, and with _mutex still held, so the observer delays
    // other users of this store while it runs.
    notifyWritten();
    return true;
}

// Keys come in SQLite's sort order, and an empty prefix returns them all. If the scan fails
// midway, the error is logged and the keys read so far are returned.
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
            // Compared byte by byte here, not with LIKE: "a_" matches "a_1" but not "ab1" or
            // "A_1".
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

// Lets SQLite measure the value, so its bytes are not copied out. runOnValue hands the number over
// as 8 raw bytes, which are copied back here; a missing key gives no bytes and so 0.
std::size_t SettingsStore::valueSize(std::string_view key) const {
    const std::vector<std::uint8_t> size =
        runOnValue("SELECT length(value) FROM settings WHERE key = ?1", key);
    std::int64_t length = 0;
    if (size.size() == sizeof length) {
        std::memcpy(&length, size.data(), sizeof length);
    }
    return static_cast<std::size_t>(length);
}

// substr counts from 1, so a count of 16 yields bytes 1 to 16, or the whole value if it is
// shorter.
std::vector<std::uint8_t> SettingsStore::getBinaryPrefix(std::string_view key, std::size_t count) const {
    const std::string sql =
        "SELECT substr(value, 1, " + std::to_string(count) + ") FROM settings WHERE key = ?1";
    return runOnValue(sql.c_str(), key);
}

// Runs a query with the key as ?1 and returns the first column of its first row. The statement is
// prepared and finalized on each call, leaving _select alone.
std::vector<std::uint8_t> SettingsStore::runOnValue(const char* sql, std::string_view key) const {
    std::lock_guard lock(_mutex);
    std::vector<std::uint8_t> result;
    sqlite3_stmt* query = nullptr;
    if (!_db || sqlite3_prepare_v2(_db, sql, -1, &query, nullptr) != SQLITE_OK) {
        sqlite3_finalize(query);
        return result;
    }
    sqlite3_bind_text(query, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(query);
    // An integer is packed in the machine's own byte order, which is fine because valueSize
    // unpacks it in the same process.
    if (rc == SQLITE_ROW && sqlite3_column_type(query, 0) == SQLITE_INTEGER) {
        const std::int64_t number = sqlite3_column_int64(query, 0);
        result.resize(sizeof number);
        std::memcpy(result.data(), &number, sizeof number);
    } else if (rc == SQLITE_ROW) {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(query, 0));
        result.assign(bytes, bytes + sqlite3_column_bytes(query, 0));
    } else if (rc != SQLITE_DONE) {
        logf("settings: cannot read \"%.*s\": %s", static_cast<int>(key.size()), key.data(),
             sqlite3_errmsg(_db));
    }
    sqlite3_finalize(query);
    return result;
}

// Deleting a key that is not there also ends in SQLITE_DONE, so it returns true and notifies the
// observer.
bool SettingsStore::remove(std::string_view key) {
    std::lock_guard lock(_mutex);
    if (!_upsert) {
        return false;
    }
    sqlite3_stmt* erase = nullptr;
    int rc = sqlite3_prepare_v2(_db, "DELETE FROM settings WHERE key = ?1", -1, &erase, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        rc = sqlite3_step(erase);
    }
    sqlite3_finalize(erase);
    if (rc != SQLITE_DONE) {
        logf("settings: cannot remove \"%.*s\": %s", static_cast<int>(key.size()), key.data(),
             sqlite3_errmsg(_db));
        return false;
    }
    notifyWritten();
    return true;
}

void SettingsStore::setWriteObserver(void (*observer)()) {
    gWriteObserver.store(observer);
}

// Returns an empty string when every file name SQLite needs fits, otherwise a message for the
// user.
std::string SettingsStore::pathProblem(const std::string& directory) {
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(directory, error).string();
    // The longest name SQLite opens there: the new file of a repair's journal.
    const std::size_t longest =
        absolute.size() + std::string("/").size() + std::strlen(kFileName) + std::string("~-journal").size();
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const auto limit = static_cast<std::size_t>(vfs ? vfs->mxPathname : 512);
    if (longest <= limit) {
        return "";
    }
    // With a limit of 512 and an 11-character file name, the additions take 1 + 11 + 9 = 21. A
    // directory of 500 characters gives 521, which is 9 too many, so the message allows at most
    // 491.
    return "the data directory " + directory + " is too long for the settings database (" +
           std::to_string(absolute.size()) + " characters; at most " +
           std::to_string(absolute.size() - (longest - limit)) + ")";
}

// The override is copied under the lock and the choice made after releasing it. Does not open a
// store, and whyNone may be null.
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

// The next shared() opens a store with the new values. Code still holding the previous pointer
// keeps that store open until it lets go.
void SettingsStore::setDataDirectory(std::string directory, Options options) {
    SharedState& state = sharedState();
    std::lock_guard lock(state.mutex);
    state.directory = std::move(directory);
    state.options = std::move(options);
    state.store.reset();
}

// Opens under the lock, so simultaneous first callers get the same store. A store that failed to
// open is kept too: there is no new attempt until setDataDirectory resets it.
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
            state.store.reset(new SettingsStore);
        } else {
            state.store = open(choice.path, state.options);
        }
    }
    return state.store;
}

}  // namespace engine
