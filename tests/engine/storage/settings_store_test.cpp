/*
 * Exercises the SQLite-backed store from outside: a test prepares a file in dir_, opens the store
 * on it, and judges the result by return values, log lines and the raw bytes left on disk. Plain
 * SQLite connections play other programs or build content, and a fault-injecting VFS plays a
 * failing disk. Log lines add up within a test, so tests that loop over cases compare with a count
 * taken before the open. Stores are closed before the bytes of their files are compared, so that
 * writes made on closing are seen too.
 */
#include "engine/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/faulty_disk.h"
#include "support/store_fixture.h"

namespace {

using engine::SettingsStore;

// Returns an empty string for a file that is missing or cannot be opened, because the iterator is
// then at its end at once. Binary mode keeps the bytes exact for comparisons.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the function returns.
void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

TEST_F(StoreTest, ValuesSurviveIntoAnotherProcess) {
    // The child stores, overwrites and ends; the parent reads what was committed.
    const pid_t child = startChild([&] {
        // Opened inside the child because an SQLite connection must not be carried across a fork.
        auto store = SettingsStore::open(dir_.string());
        // The chain stops at the first failed write and the child then ends with 1. The value of
        // "b" needs its explicit length 3: built from the literal alone, the string would end at
        // the leading zero byte and be empty.
        const bool stored = store->setBinary("a", bytes("first")) && store->setBinary("a", bytes("second")) &&
                            store->setBinary("b", bytes(std::string("\0\1\2", 3))) &&
                            store->setBinary("empty", {});
        return stored ? 0 : 1;
    });
    ASSERT_EQ(waitChild(child), 0);
    auto store = SettingsStore::open(dir_.string());
    ASSERT_TRUE(store->isUsable());
    EXPECT_EQ(store->getBinary("a"), bytes("second"));
    EXPECT_EQ(store->getBinary("b"), bytes(std::string("\0\1\2", 3)));
    // A stored empty value and a key that was not written read the same, so callers cannot tell
    // them apart through getBinary.
    EXPECT_TRUE(store->getBinary("empty").empty());
    EXPECT_TRUE(store->getBinary("never written").empty());
    // Keys are data, not SQL.
    EXPECT_TRUE(store->setBinary("x'); DROP TABLE settings; --", bytes("v")));
    EXPECT_EQ(store->getBinary("x'); DROP TABLE settings; --"), bytes("v"));
    EXPECT_EQ(store->getBinary("a"), bytes("second"));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(StoreTest, AFileThatIsNoDatabaseIsReportedAndLeftAlone) {
    {
        // This store must be closed before the file is read back for the second case below.
        auto store = SettingsStore::open(dir_.string());
        ASSERT_TRUE(store->setBinary("key", std::vector<std::uint8_t>(3000, 7)));
    }
    const std::filesystem::path file = dir_ / SettingsStore::kFileName;
    // Both contents are built before the loop overwrites the file, so the second is cut from a
    // real database. Its 60 bytes end inside SQLite's 100-byte header.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"not a database",
         "these are not the bytes of a database, but they are long enough to look like one"},
        {"header cut short", readFile(file).substr(0, 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, c.content);
        const std::size_t logsBefore = logLines().size();
        auto store = SettingsStore::open(dir_.string());
        EXPECT_FALSE(store->isUsable());
        EXPECT_TRUE(store->getBinary("key").empty());
        EXPECT_FALSE(store->setBinary("key", bytes("new")));
        store.reset();
        EXPECT_EQ(readFile(file), c.content) << "the file must not be changed";
        // One line for the open, the failed read and the failed write together: using an unusable
        // store must not add more.
        ASSERT_EQ(logLines().size(), logsBefore + 1);
        EXPECT_NE(logLines().back().find(file.string()), std::string::npos) << logLines().back();
    }
}

// The pages of `table` of the given type ("leaf", "internal", "overflow").
std::vector<int> pagesOf(const std::filesystem::path& file, const char* table, const char* type) {
    // Looks at the file through a plain connection. The dbstat table exists only if SQLite was
    // built with it; without it the prepare fails, query stays null, the loop does not run, and
    // the caller's check for an empty list stops the test.
    sqlite3* db = nullptr;
    std::vector<int> pages;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = ?2 ORDER BY pageno", -1,
                       &query, nullptr);
    // SQLITE_STATIC makes no copy, which is fine as both strings outlive the query.
    sqlite3_bind_text(query, 1, table, -1, SQLITE_STATIC);
    sqlite3_bind_text(query, 2, type, -1, SQLITE_STATIC);
    while (sqlite3_step(query) == SQLITE_ROW) {
        pages.push_back(sqlite3_column_int(query, 0));
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return pages;
}

TEST_F(StoreTest, ADamagedDatabaseLosesOnlyWhatIsOnItsDamagedPages) {
    const std::filesystem::path file = dir_ / SettingsStore::kFileName;
    constexpr int kKeys = 200;
    // Length and fill byte both depend on the key: key 0 has 300 bytes of 0, key 199 has 499 bytes
    // of 199. No value is empty, so an empty read can stand for a lost one.
    auto valueOf = [](int k) { return std::vector<std::uint8_t>(300 + k, static_cast<std::uint8_t>(k)); };
    const struct {
        const char* name;
        const char* table;  // whose page is damaged
        const char* type;
        // A 4096-byte page has room for at most 13 values of 300 bytes, so losing one leaf stays
        // under 20. Damage to the index or to the other table may cost nothing, as the rows
        // themselves are intact.
        int lostAtMost;
    } cases[] = {
        {"a page of another program's table inside ours", "notes", "leaf", 0},
        {"a leaf of our table", "settings", "leaf", 20},
        {"a leaf of our key index", "sqlite_autoindex_settings_1", "leaf", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty directory also removes the copy kept by the case before, so that
        // exactly one can be expected at the end.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // The store is a temporary, closed at the end of this statement, before the plain
        // connection opens the file.
        ASSERT_TRUE(SettingsStore::open(dir_.string())->isWritable());  // made and marked
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // One transaction for all the rows saves a sync to disk per insert; the COMMIT is in the
        // SQL after the loop.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO settings VALUES (?1, ?2)", -1, &insert, nullptr);
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "key" + std::to_string(k);
            const std::vector<std::uint8_t> value = valueOf(k);
            // SQLITE_TRANSIENT makes SQLite copy the bytes: bindings outlast sqlite3_reset, while
            // key and value end with the round.
            sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // The 300 notes of 200 characters come to 60000 bytes, so the table spreads over many leaf
        // pages and has one to damage.
        ASSERT_EQ(
            sqlite3_exec(
                db,
                "COMMIT; CREATE TABLE notes(text); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                "FROM n WHERE i < 300) INSERT INTO notes SELECT printf('%0200d', i) FROM n",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        const std::vector<int> pages = pagesOf(file, c.table, c.type);
        ASSERT_FALSE(pages.empty());
        std::string damaged = readFile(file);
        // SQLite numbers pages from 1, so page 5 starts at byte 4 * 4096 = 16384. The offset is
        // right only for a page size of 4096.
        const std::size_t page = static_cast<std::size_t>(pages[pages.size() / 2] - 1) * 4096;
        for (std::size_t i = page; i < page + 4096; ++i) {
            // At the start of a page i is a multiple of 4096, so i * 7 ends in a zero byte. That
            // is no valid b-tree page type, so the page cannot pass for a sound one.
            damaged[i] = static_cast<char>(i * 7);
        }
        writeFile(file, damaged);

        const std::size_t logsBefore = logLines().size();
        auto store = SettingsStore::open(dir_.string());
        // Checked before any key is read: finding the damage, keeping the copy and rebuilding all
        // belong to open.
        ASSERT_TRUE(store->isWritable());
        ASSERT_EQ(logLines().size(), logsBefore + 1);
        EXPECT_NE(logLines().back().find("was damaged: a copy is kept as"), std::string::npos)
            << logLines().back();
        int lost = 0;
        for (int k = 0; k < kKeys; ++k) {
            const std::vector<std::uint8_t> value = store->getBinary("key" + std::to_string(k));
            if (value.empty()) {
                ++lost;
            } else {
                // Losing a value is tolerated up to the limit, but a value that does come back
                // must be exact.
                EXPECT_EQ(value, valueOf(k)) << k;
            }
        }
        EXPECT_LE(lost, c.lostAtMost);
        EXPECT_TRUE(store->setBinary("after", bytes("saved")));
        store.reset();
        // The copy aside holds the damaged bytes; the new file is ours and sound.
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            if (entry.path().filename().string().starts_with("settings.db.damaged.")) {
                copies.push_back(entry.path());
            }
        }
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(readFile(copies[0]), damaged);
        // Bytes 68 to 71 of an SQLite header hold the application id, which reads as these four
        // letters.
        EXPECT_EQ(readFile(file).substr(68, 4), "Kelv");
        EXPECT_EQ(SettingsStore::open(dir_.string())->getBinary("after"), bytes("saved"));
        // Opening the rebuilt file again must not report damage a second time.
        EXPECT_EQ(logLines().size(), logsBefore + 1);
    }
}

TEST_F(StoreTest, OnlyAnEmptyDatabaseOrOneOfOursIsUsed) {
    const std::filesystem::path file = dir_ / SettingsStore::kFileName;
    // Ends with a semicolon so that the cases can append a further statement to it.
    const std::string ourTable = "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);";
    const struct {
        const char* name;
        std::string sql;  // run on a new database; empty: the file stays empty
        bool ours;
    } cases[] = {
        {"an empty file", "", true},
        {"ours, from before databases were marked", ourTable + "INSERT INTO settings VALUES('old', x'0102')",
         true},
        {"another program's table", "CREATE TABLE notes(text TEXT)", false},
        {"our table beside another program's", ourTable + "CREATE TABLE notes(text TEXT)", false},
        {"our table under another program's mark", ourTable + "PRAGMA application_id = 7", false},
        {"another program's table called settings", "CREATE TABLE settings(key TEXT, value TEXT)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        // A file of zero bytes is a valid new database to SQLite, so the SQL below can build on it
        // and the first case can leave it as it is.
        writeFile(file, "");
        if (!c.sql.empty()) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        const std::string before = readFile(file);
        const std::size_t logsBefore = logLines().size();
        auto store = SettingsStore::open(dir_.string());
        EXPECT_EQ(store->isUsable(), c.ours);
        // The write is tried on refused files as well, so the byte comparison below covers more
        // than the open.
        EXPECT_EQ(store->setBinary("new", bytes("v")), c.ours);
        store.reset();
        if (c.ours) {
            EXPECT_EQ(readFile(file).substr(68, 4), "Kelv") << "our databases carry our application id";
            EXPECT_EQ(logLines().size(), logsBefore);
            // Picks the one case that came with a row. Its blob x'0102' must still read as the
            // bytes 1 and 2 after the file has been marked.
            if (c.sql.find("'old'") != std::string::npos) {
                EXPECT_EQ(SettingsStore::open(dir_.string())->getBinary("old"), bytes("\1\2"));
            }
        } else {
            EXPECT_EQ(readFile(file), before) << "another program's database must not be changed";
            ASSERT_EQ(logLines().size(), logsBefore + 1);
            EXPECT_NE(logLines().back().find("was made by another program"), std::string::npos)
                << logLines().back();
        }
    }
}

TEST_F(StoreTest, AnotherProgramsDatabaseInWalModeIsOnlyLookedAt) {
    const std::filesystem::path file = dir_ / SettingsStore::kFileName;
    // Held open by its program, so its write-ahead log and shared memory stay.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Without automatic checkpoints the new table stays in the log and the main file does not show
    // it. The store therefore has to take the log into account to see whose database this is.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE notes(text);"
                           "INSERT INTO notes VALUES ('kept')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Joins the database, its log and its shared memory into one string, with '|' marking where
    // each ends. A missing file adds just the mark, so one that appears or vanishes changes the
    // result.
    auto contents = [&] {
        std::string all;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            all += readFile(file.string() + suffix) + '|';
        }
        return all;
    };
    const std::string before = contents();
    auto store = SettingsStore::open(dir_.string());
    EXPECT_FALSE(store->isUsable());
    EXPECT_FALSE(store->setBinary("key", bytes("v")));
    store.reset();
    EXPECT_EQ(contents(), before);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("was made by another program"), std::string::npos) << logLines()[0];
    sqlite3_close(other);
}

TEST_F(StoreTest, ANewDatabaseOnAFullDiskSaysTheDiskIsFull) {
    // A budget of 0 fails the very first write. It is set before the open because creating the
    // database is what has to fail.
    engine::faultyDiskFailWritesAfter(0, engine::DiskFault::Full);
    auto store = SettingsStore::open(dir_.string(), {engine::faultyDiskVfs()});
    // The fault settings belong to no single store, so they are cleared at once. The store must
    // still give the reason it met while opening.
    engine::faultyDiskHeal();
    EXPECT_FALSE(store->isWritable());
    EXPECT_NE(store->writeProblem().find("disk is full"), std::string::npos) << store->writeProblem();
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("disk is full"), std::string::npos) << logLines()[0];
    // A failed rollback is a consequence of the full disk, and naming it would hide the cause.
    EXPECT_EQ(logLines()[0].find("rollback"), std::string::npos) << logLines()[0];
}

TEST_F(StoreTest, MissingDirectoriesAreCreatedPrivate) {
    // None of the three levels exists; the modes of the outermost and the innermost are checked.
    // The mask 0777 drops the file type bits from st_mode.
    const std::filesystem::path nested = dir_ / "a" / "b" / "kelvara";
    auto store = SettingsStore::open(nested.string());
    ASSERT_TRUE(store->isUsable());
    struct stat info {};
    ASSERT_EQ(::stat(nested.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((dir_ / "a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(store->filePath(), (nested / SettingsStore::kFileName).string());
}

// Where the process-wide store lives, by what is set. Each row sets the
// environment from scratch; "@" stands for the test's temporary directory.
TEST_F(StoreTest, DataDirectoryPrecedence) {
    const SavedEnvironment restore({"KELVARA_DATA_DIR", "XDG_DATA_HOME", "HOME"});
    // A null pointer means the variable is unset, "" that it is set but empty; both fall through
    // to the next source. So does the relative XDG path, which leads to the directory under HOME.
    struct Row {
        const char* flag;
        const char* kelvaraDir;
        const char* xdg;
        const char* home;
        const char* expected;  // "" = none
    } rows[] = {
        {"@/flag", "@/env", "@/xdg", "@/home", "@/flag"},
        {"", "@/env", "@/xdg", "@/home", "@/env"},
        {"", nullptr, "@/xdg", "@/home", "@/xdg/kelvara"},
        {"", nullptr, "relative/xdg", "@/home", "@/home/.local/share/kelvara"},
        {"", "", "", "@/home", "@/home/.local/share/kelvara"},
        {"", nullptr, "@/xdg", nullptr, "@/xdg/kelvara"},
        {"", nullptr, nullptr, nullptr, ""},
    };
    // Turns "@/env" into the temporary directory followed by "/env", leaves "relative/xdg" as it
    // is, and gives "" for null.
    auto expand = [&](const char* text) {
        std::string s = text ? text : "";
        if (!s.empty() && s[0] == '@') {
            s = dir_.string() + s.substr(1);
        }
        return s;
    };
    auto put = [&](const char* name, const char* value) {
        // The final 1 overwrites what an earlier row set; without it setenv would keep the old
        // value.
        value ? ::setenv(name, expand(value).c_str(), 1) : ::unsetenv(name);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("flag=") + row.flag + " expected=" + row.expected);
        put("KELVARA_DATA_DIR", row.kelvaraDir);
        put("XDG_DATA_HOME", row.xdg);
        put("HOME", row.home);
        // Set in every row, with "" where there is no flag, or the first row's directory would win
        // in the rows after it.
        SettingsStore::setDataDirectory(expand(row.flag));
        std::string why;
        EXPECT_EQ(SettingsStore::dataDirectory(&why), expand(row.expected));
        // A reason is expected exactly when no directory is found, as in the last row.
        EXPECT_EQ(why.empty(), *row.expected != '\0');
    }
    // The setting is static and outlives the test, so it is cleared for whatever runs next in this
    // process.
    SettingsStore::setDataDirectory("");
}

std::string keyOf(int thread) {
    std::string key = "k";
    key += std::to_string(thread);
    return key;
}

// Thread 3 in round 7 gives "k3:7". The value names its key and round, so one from another key or
// an older round is recognised.
std::vector<std::uint8_t> valueOf(int thread, int round) {
    std::string value = keyOf(thread);
    value += ':';
    value += std::to_string(round);
    return bytes(value);
}

TEST_F(StoreTest, ConcurrentWritersAndReaders) {
    auto store = SettingsStore::open(dir_.string());
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. The other captures are
        // references, valid since the threads are joined before the test returns.
        threads.emplace_back([&, t] {
            // Every other thread uses a connection of its own on the same file.
            auto mine = t % 2 ? SettingsStore::open(dir_.string()) : store;
            const std::string key = keyOf(t);
            for (int i = 0; i < kRounds; ++i) {
                const auto value = valueOf(t, i);
                // Each key has a single writer, so the value just stored must be read back
                // whatever the other threads do.
                if (!mine->setBinary(key, value) || mine->getBinary(key) != value) {
                    ++failures;
                }
                // Reads the neighbour's key, thread 7 that of thread 0, while it may be being
                // written. The result is ignored because it could be from any round, or empty.
                mine->getBinary(keyOf((t + 1) % kThreads));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(logLines().empty());
    for (int t = 0; t < kThreads; ++t) {
        // The last round is 39, so k0 must hold "k0:39". Reading through the shared store also
        // shows that it sees what the other connections wrote.
        EXPECT_EQ(store->getBinary(keyOf(t)), valueOf(t, kRounds - 1));
    }
}

TEST_F(StoreTest, FailedWriteKeepsTheOldValue) {
    for (engine::DiskFault fault : {engine::DiskFault::Full, engine::DiskFault::IoError}) {
        SCOPED_TRACE(fault == engine::DiskFault::Full ? "disk full" : "I/O error");
        auto store = SettingsStore::open(dir_.string(), {engine::faultyDiskVfs()});
        ASSERT_TRUE(store->isUsable());
        // The second pass finds "new" in the same file from the first, so the old value is stored
        // again.
        ASSERT_TRUE(store->setBinary("key", bytes("old")));
        // The budget is the number of writes that still succeed, so the save breaks at its first,
        // second or third write. A value of 5000 bytes does not fit in one 4096-byte page, which
        // makes the save need several.
        for (int budget : {0, 1, 2}) {
            engine::faultyDiskFailWritesAfter(budget, fault);
            EXPECT_FALSE(store->setBinary("key", std::vector<std::uint8_t>(5000, 1)));
            // Shows that the save failed because of the injected fault and not for some other
            // reason.
            EXPECT_GT(engine::faultyDiskFailures(), 0);
            // Healed before the read, since SQLite may have to write in order to roll back an
            // interrupted save.
            engine::faultyDiskHeal();
            EXPECT_EQ(store->getBinary("key"), bytes("old"));
        }
        // Uses the store that has just failed three times: it must recover without being reopened.
        EXPECT_TRUE(store->setBinary("key", bytes("new")));
        store.reset();
        EXPECT_EQ(SettingsStore::open(dir_.string())->getBinary("key"), bytes("new"));
    }
}

}  // namespace
