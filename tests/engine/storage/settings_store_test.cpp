/*
 * Exercises a key/value store, kept in one SQLite file, against another process, parallel threads,
 * damaged or foreign files and injected write faults. Each test opens the store on the fixture's
 * dir_, acts through setBinary and getBinary, and judges the outcome by what a later open, the raw
 * bytes of the file or the captured log lines show. Where raw bytes are compared, the store is
 * dropped first, so that whatever closing does to the file is part of the check. The data
 * directory test needs no file: it works on process-wide settings, which it sets anew for each
 * row.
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

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// open sees the whole content.
void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

TEST_F(StoreTest, ValuesSurviveIntoAnotherProcess) {
    // The child stores, overwrites and ends; the parent reads what was committed.
    const pid_t child = startChild([&] {
        auto store = SettingsStore::open(dir_.string());
        // The chain stops at the first failed write, and the return value carries that to the
        // parent as a non-zero exit code.
        const bool stored = store->setBinary("a", bytes("first")) && store->setBinary("a", bytes("second")) &&
                            store->setBinary("b", bytes(std::string("\0\1\2", 3))) &&
                            store->setBinary("empty", {});
        return stored ? 0 : 1;
    });
    ASSERT_EQ(waitChild(child), 0);
    auto store = SettingsStore::open(dir_.string());
    ASSERT_TRUE(store->isUsable());
    EXPECT_EQ(store->getBinary("a"), bytes("second"));
    // The length 3 is given because the value starts with a zero byte: built from the bare
    // literal, the string would end there and be empty.
    EXPECT_EQ(store->getBinary("b"), bytes(std::string("\0\1\2", 3)));
    EXPECT_TRUE(store->getBinary("empty").empty());
    // A stored empty value and a key that was never stored read the same, so getBinary alone
    // cannot tell them apart.
    EXPECT_TRUE(store->getBinary("never written").empty());
    // Keys are data, not SQL.
    EXPECT_TRUE(store->setBinary("x'); DROP TABLE settings; --", bytes("v")));
    EXPECT_EQ(store->getBinary("x'); DROP TABLE settings; --"), bytes("v"));
    // Had the key been pasted into the statement, its quote would have closed the literal and let
    // the DROP run; "a" still being there shows that the table survived.
    EXPECT_EQ(store->getBinary("a"), bytes("second"));
    // Asking for a key that does not exist is an ordinary result and adds no log line.
    EXPECT_TRUE(logLines().empty());
}

TEST_F(StoreTest, DamagedDatabaseIsReportedAndLeftAlone) {
    // A real database with one value, to damage in several ways.
    {
        // The inner scope closes the store before its file is read and overwritten below.
        auto store = SettingsStore::open(dir_.string());
        ASSERT_TRUE(store->setBinary("key", std::vector<std::uint8_t>(3000, 7)));
    }
    const std::filesystem::path file = dir_ / SettingsStore::kFileName;
    const std::string sound = readFile(file);
    ASSERT_GT(sound.size(), 4096u);
    std::string pageDamaged = sound;
    // The first 4196 bytes stay as they were, so the SQLite header at the start of the file is
    // still valid and the damage shows only further in.
    for (std::size_t i = 4096 + 100; i < pageDamaged.size(); ++i) {
        pageDamaged[i] = '\x5A';
    }
    // The 60 bytes of the second row end inside SQLite's 100-byte header but still include its
    // opening signature, so a check of the signature alone would accept them.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"not a database",
         "these are not the bytes of a database, but they are long enough to look like one"},
        {"header cut short", sound.substr(0, 60)},
        {"damaged page", pageDamaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, c.content);
        const std::size_t logsBefore = logLines().size();
        auto store = SettingsStore::open(dir_.string());
        // open gives back an object even for a file it rejects; reads on it are empty and writes
        // return false.
        EXPECT_FALSE(store->isUsable());
        EXPECT_TRUE(store->getBinary("key").empty());
        EXPECT_FALSE(store->setBinary("key", bytes("new")));
        store.reset();
        EXPECT_EQ(readFile(file), c.content) << "the damaged file must not be changed";
        // Opening, reading and writing together add one line: the calls on the unusable store do
        // not report the damage again.
        ASSERT_EQ(logLines().size(), logsBefore + 1);
        EXPECT_NE(logLines().back().find(file.string()), std::string::npos) << logLines().back();
    }
}

TEST_F(StoreTest, OnlyAnEmptyDatabaseOrOneOfOursIsUsed) {
    const std::filesystem::path file = dir_ / SettingsStore::kFileName;
    const std::string ourTable = "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);";
    // A file is accepted when it is empty or holds our table alone under no foreign mark. The last
    // row has the right table name but other column definitions, so the name by itself is not
    // enough.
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
        // SQLite takes a file of zero length for a new, empty database, so each row starts from
        // nothing, whatever the row before left behind.
        writeFile(file, "");
        if (!c.sql.empty()) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            // Closed before the bytes are read, so that `before` is the finished file and the
            // store meets no second connection.
            sqlite3_close(db);
        }
        const std::string before = readFile(file);
        const std::size_t logsBefore = logLines().size();
        auto store = SettingsStore::open(dir_.string());
        EXPECT_EQ(store->isUsable(), c.ours);
        EXPECT_EQ(store->setBinary("new", bytes("v")), c.ours);
        store.reset();
        if (c.ours) {
            // SQLite keeps the application id as four big-endian bytes at offset 68 of the header,
            // so its letters appear in reading order. The accepted rows start without this mark,
            // so it must have been added by using the store.
            EXPECT_EQ(readFile(file).substr(68, 4), "Kelv") << "our databases carry our application id";
            EXPECT_EQ(logLines().size(), logsBefore);
            // The row that brought a value along must still have it after the mark was added:
            // x'0102' reads back as the bytes 1 and 2.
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

TEST_F(StoreTest, MissingDirectoriesAreCreatedPrivate) {
    const std::filesystem::path nested = dir_ / "a" / "b" / "kelvara";
    auto store = SettingsStore::open(nested.string());
    ASSERT_TRUE(store->isUsable());
    struct stat info {};
    ASSERT_EQ(::stat(nested.c_str(), &info), 0);
    // st_mode also carries the file type, hence the mask. The outermost new directory is checked
    // below as well, because parents made on the way must be just as private.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((dir_ / "a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(store->filePath(), (nested / SettingsStore::kFileName).string());
}

// Where the process-wide store lives, by what is set. Each row sets the
// environment from scratch; "@" stands for the test's temporary directory.
TEST_F(StoreTest, DataDirectoryPrecedence) {
    const SavedEnvironment restore({"KELVARA_DATA_DIR", "XDG_DATA_HOME", "HOME"});
    // nullptr means the variable is unset and "" that it is set but empty; both are passed over,
    // and so is a relative XDG_DATA_HOME. The flag and KELVARA_DATA_DIR are used as they stand,
    // while the other two get a subdirectory appended.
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
    // "@/xdg" becomes dir_ followed by "/xdg"; text without a leading "@" stays as it is, and
    // nullptr becomes "".
    auto expand = [&](const char* text) {
        std::string s = text ? text : "";
        if (!s.empty() && s[0] == '@') {
            s = dir_.string() + s.substr(1);
        }
        return s;
    };
    // Tests the pointer before expanding, since expand would turn an unset variable into an empty
    // one.
    auto put = [&](const char* name, const char* value) {
        value ? ::setenv(name, expand(value).c_str(), 1) : ::unsetenv(name);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("flag=") + row.flag + " expected=" + row.expected);
        put("KELVARA_DATA_DIR", row.kelvaraDir);
        put("XDG_DATA_HOME", row.xdg);
        put("HOME", row.home);
        SettingsStore::setDataDirectory(expand(row.flag));
        std::string why;
        EXPECT_EQ(SettingsStore::dataDirectory(&why), expand(row.expected));
        // A reason is given exactly when no directory was found.
        EXPECT_EQ(why.empty(), *row.expected != '\0');
    }
    SettingsStore::setDataDirectory("");
}

std::string keyOf(int thread) {
    std::string key = "k";
    key += std::to_string(thread);
    return key;
}

// Thread 3 in round 7 writes "k3:7". The key is part of the value, so a read that returned another
// thread's data would not match.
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
        threads.emplace_back([&, t] {
            // Every other thread uses a connection of its own on the same file.
            auto mine = t % 2 ? SettingsStore::open(dir_.string()) : store;
            const std::string key = keyOf(t);
            for (int i = 0; i < kRounds; ++i) {
                const auto value = valueOf(t, i);
                // Each key has a single writer, so a thread must read back what it has just
                // stored, whatever the others are doing.
                if (!mine->setBinary(key, value) || mine->getBinary(key) != value) {
                    ++failures;
                }
                // The neighbour may be in any round or not have started, so the result is not
                // checked; the call is there to make reads overlap with another thread's writes.
                mine->getBinary(keyOf((t + 1) % kThreads));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // Connections that have to wait for each other must not report it as a failure.
    EXPECT_TRUE(logLines().empty());
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(store->getBinary(keyOf(t)), valueOf(t, kRounds - 1));
    }
}

TEST_F(StoreTest, FailedWriteKeepsTheOldValue) {
    for (engine::DiskFault fault : {engine::DiskFault::Full, engine::DiskFault::IoError}) {
        SCOPED_TRACE(fault == engine::DiskFault::Full ? "disk full" : "I/O error");
        auto store = SettingsStore::open(dir_.string(), {engine::faultyDiskVfs()});
        ASSERT_TRUE(store->isUsable());
        ASSERT_TRUE(store->setBinary("key", bytes("old")));
        // The budgets move the fault to different points of the same write, so one that breaks off
        // partway has to leave the old value as intact as one that fails at once.
        for (int budget : {0, 1, 2}) {
            engine::faultyDiskFailWritesAfter(budget, fault);
            EXPECT_FALSE(store->setBinary("key", std::vector<std::uint8_t>(5000, 1)));
            // Shows that the write failed through the injected fault and not for some other
            // reason.
            EXPECT_GT(engine::faultyDiskFailures(), 0);
            engine::faultyDiskHeal();
            EXPECT_EQ(store->getBinary("key"), bytes("old"));
        }
        EXPECT_TRUE(store->setBinary("key", bytes("new")));
        store.reset();
        // Opened without the faulty disk, so the value must have reached the real file. The second
        // fault then starts on this file and overwrites "new" with "old".
        EXPECT_EQ(SettingsStore::open(dir_.string())->getBinary("key"), bytes("new"));
    }
}

}  // namespace
