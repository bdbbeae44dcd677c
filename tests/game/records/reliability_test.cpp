#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <future>
#include <random>
#include <thread>

#include "engine/faulty_disk.h"
#include "support/records_fixture.h"

namespace {

using namespace std::chrono_literals;

// --- Records of one generation --------------------------------------------
// Every field follows from the generation number, so a record that mixes two
// generations, or garbage, is told apart from a real snapshot.

GameSaveData gameOf(int g) {
    GameSaveData data;
    data.reserved = g;
    for (int d = 0; d < 3; ++d) {
        data.bestTime[d] = static_cast<float>(g + d);
        data.wins[d] = g * 3 + d;
        data.games[d] = g * 5 + d;
    }
    return data;
}

std::vector<LevelSaveData> levelsOf(int g) {
    std::vector<LevelSaveData> list(1 + g % 37);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i] = {1, {}, static_cast<uint32_t>(i), static_cast<float>(g) + static_cast<float>(i) / 64.0f};
    }
    return list;
}

// The generation a loaded record belongs to, or -1 when it is no generation's.
int generationOf(const GameSaveData& data) {
    const GameSaveData expected = gameOf(data.reserved);
    return std::memcmp(&expected, &data, sizeof data) == 0 ? data.reserved : -1;
}

int generationOf(const std::vector<LevelSaveData>& list) {
    if (list.empty()) {
        return -1;
    }
    const int g = static_cast<int>(list[0].bestTime);
    const auto expected = levelsOf(g);
    return expected.size() == list.size() &&
                   std::memcmp(expected.data(), list.data(), list.size() * sizeof(LevelSaveData)) == 0
               ? g
               : -1;
}

void saveGeneration(int g) {
    const GameSaveData game = gameOf(g);
    CryptoNum counter;
    counter.set(static_cast<uint32_t>(g));
    Save::saveData(&game, kGameSaveKey);
    Save::saveData(levelsOf(g), kLevelSaveKey);
    Save::saveData(&counter, kLevelUnlockedKey);
}

// Generations of the three stored records (-1: failed to load or not a generation).
std::array<int, 3> storedGenerations() {
    GameSaveData game;
    std::vector<LevelSaveData> levels;
    CryptoNum counter;
    counter.set(0xFFFFFFFF);
    return {Save::loadData(&game, kGameSaveKey) ? generationOf(game) : -1,
            Save::loadData(levels, kLevelSaveKey) ? generationOf(levels) : -1,
            Save::loadData(&counter, kLevelUnlockedKey) ? static_cast<int>(counter.get()) : -1};
}

// The child of the kill test: saves generation after generation and writes
// each number to `report` once all three saves of it have finished.
int saveForever(const std::string& dir, int report, int first) {
    engine::SettingsStore::setDataDirectory(dir);
    for (int g = first;; ++g) {
        saveGeneration(g);
        if (!Save::waitForSaves(10s)) {
            return 2;
        }
        if (::write(report, &g, sizeof g) != sizeof g) {
            return 3;
        }
    }
}

// Reads the generations the child reported, waiting up to `wait` for the
// first one; answers the newest, or 0 when none came.
int readReports(int fd, std::chrono::milliseconds wait) {
    int newest = 0;
    pollfd poll{fd, POLLIN, 0};
    for (int timeout = static_cast<int>(wait.count()); ::poll(&poll, 1, timeout) > 0; timeout = 0) {
        int g = 0;
        if (::read(fd, &g, sizeof g) != sizeof g) {
            break;
        }
        newest = std::max(newest, g);
    }
    return newest;
}

TEST_F(RecordsTest, SavesSurviveSigkillAtAnyMoment) {
    constexpr int kKills = 500;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    using Clock = std::chrono::steady_clock;

    saveGeneration(0);
    ASSERT_TRUE(Save::waitForSaves(10s));
    int lastReported = 0;
    int newest = 0;  // newest generation seen anywhere, reported or not
    // How long one generation takes here (sanitizers slow it down a lot),
    // measured as we go, so that kills land inside saves on any machine.
    auto generationTime = std::chrono::microseconds(2000);
    int killedDuringStart = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // The parent's connection is closed across the fork; the child opens its own.
        engine::SettingsStore::setDataDirectory(dir_.string());
        const int next = newest + 1;
        const pid_t child = startChild([&] {
            ::close(pipeFds[0]);
            return saveForever(dir_.string(), pipeFds[1], next);
        });
        ::close(pipeFds[1]);
        // Mostly after the child is at work; one time in five while it starts.
        const bool duringStart = random() % 5 == 0;
        const auto start = Clock::now();
        int reported = duringStart ? 0 : readReports(pipeFds[0], 10s);
        const auto firstReport = Clock::now();
        std::uniform_int_distribution<long> delay(0, 3 * generationTime.count());
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        ASSERT_EQ(waitChild(child), -1) << "the child stopped by itself";
        reported = std::max(reported, readReports(pipeFds[0], 0ms));
        ::close(pipeFds[0]);
        if (duringStart) {
            killedDuringStart += reported == 0;
        } else if (reported > next) {
            generationTime =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - firstReport) /
                (reported - next);
        } else if (reported == 0) {
            ADD_FAILURE() << "the child reported nothing in " << (firstReport - start) / 1ms << " ms";
        }
        lastReported = std::max(lastReported, reported);

        const std::array<int, 3> found = storedGenerations();
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(found[k], lastReported) << "key " << k << " after kill " << kill;
        }
        newest = std::max({newest, lastReported, found[0], found[1], found[2]});
    }
    // Most kills came while the child was saving (the exact share depends on the machine's load).
    EXPECT_GT(lastReported, kKills / 2) << "generations reached";
    EXPECT_GT(killedDuringStart, 0);
}

// Holds the first save's worker before it stores, until released.
class HoldFirstWorker {
public:
    HoldFirstWorker() {
        Save::setWorkerHook([this](const char*) {
            if (calls_.fetch_add(1) == 0) {
                entered_.set_value();
                released_.wait();
            }
        });
    }
    ~HoldFirstWorker() { Save::setWorkerHook({}); }
    void waitUntilHeld() { entered_.get_future().wait(); }
    void release() { release_.set_value(); }
    int calls() const { return calls_; }

private:
    std::atomic<int> calls_{0};
    std::promise<void> entered_;
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
};

TEST_F(RecordsTest, SavesMadeWhileOneIsStoredCoalesceIntoTheNewest) {
    HoldFirstWorker hold;
    const GameSaveData first = gameOf(1);
    Save::saveData(&first, kGameSaveKey);
    hold.waitUntilHeld();
    for (int g = 2; g <= 6; ++g) {
        const GameSaveData newer = gameOf(g);
        Save::saveData(&newer, kGameSaveKey);
    }
    hold.release();
    ASSERT_TRUE(Save::waitForSaves(10s));
    GameSaveData loaded;
    ASSERT_TRUE(Save::loadData(&loaded, kGameSaveKey));
    EXPECT_EQ(generationOf(loaded), 6);
    EXPECT_EQ(hold.calls(), 2) << "the held save, then one write for the five made meanwhile";
}

TEST_F(RecordsTest, AnEmptyListSavedLastStaysStored) {
    HoldFirstWorker hold;
    Save::saveData(levelsOf(5), kLevelSaveKey);
    hold.waitUntilHeld();
    Save::saveData(std::vector<LevelSaveData>{}, kLevelSaveKey);
    hold.release();
    ASSERT_TRUE(Save::waitForSaves(10s));
    EXPECT_TRUE(stored(kLevelSaveKey).empty());
}

TEST_F(RecordsTest, TheUnlockedCountIsStoredOnlyOnceItsListIs) {
    std::atomic<bool> countCame{false};
    std::atomic<bool> listWasStored{false};
    Save::setWorkerHook([&](const char* key) {
        if (std::string_view(key) == kLevelSaveKey) {
            // Time for a count saved on its own to overtake the list.
            for (auto until = std::chrono::steady_clock::now() + 1s;
                 !countCame && std::chrono::steady_clock::now() < until;) {
                std::this_thread::sleep_for(1ms);
            }
        } else if (std::string_view(key) == kLevelUnlockedKey) {
            std::vector<LevelSaveData> list;
            listWasStored = Save::loadData(list, kLevelSaveKey) && generationOf(list) == 3;
            countCame = true;
        }
    });
    Config::levelSaveData = levelsOf(3);
    Config::levelUnlocked.set(5);
    Config::bLevelSaveDirty = true;
    Config::saveData();
    ASSERT_TRUE(Save::waitForSaves(10s));
    EXPECT_TRUE(countCame);
    EXPECT_TRUE(listWasStored);
}

TEST_F(RecordsTest, ManyRandomlyDelayedSavesEndWithTheLast) {
    std::atomic<unsigned> seeds{std::random_device{}()};
    Save::setWorkerHook([&](const char*) {
        thread_local std::mt19937 random(seeds.fetch_add(1));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 800));
    });
    constexpr int kGenerations = 150;
    for (int g = 1; g <= kGenerations; ++g) {
        saveGeneration(g);
    }
    ASSERT_TRUE(Save::waitForSaves(60s));
    const std::array<int, 3> found = storedGenerations();
    EXPECT_EQ(found, (std::array<int, 3>{kGenerations, kGenerations, kGenerations}));
}

TEST_F(RecordsTest, FailedSaveKeepsTheOldValueAndTheNextOneSucceeds) {
    engine::SettingsStore::setDataDirectory(dir_.string(), {engine::faultyDiskVfs()});
    for (engine::DiskFault fault : {engine::DiskFault::Full, engine::DiskFault::IoError}) {
        saveGeneration(1);
        ASSERT_TRUE(Save::waitForSaves(10s));
        engine::faultyDiskFailWritesAfter(0, fault);
        saveGeneration(2);
        ASSERT_TRUE(Save::waitForSaves(10s));
        EXPECT_GT(engine::faultyDiskFailures(), 0);
        engine::faultyDiskHeal();
        EXPECT_EQ(storedGenerations(), (std::array<int, 3>{1, 1, 1}));
        saveGeneration(3);
        ASSERT_TRUE(Save::waitForSaves(10s));
        EXPECT_EQ(storedGenerations(), (std::array<int, 3>{3, 3, 3}));
    }
    const auto lines = problems(logLines());
    ASSERT_EQ(lines.size(), 6u);  // one per failed save
    EXPECT_NE(lines[0].find("cannot store"), std::string::npos) << lines[0];
}

// --- Data directories ------------------------------------------------------

class DataDirectoryTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        for (const char* name : {"KELVARA_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
            ::unsetenv(name);
        }
        engine::SettingsStore::setDataDirectory("");
    }

    // Loads the records and saves them again; answers what went wrong (""
    // when the game started on its defaults with `expectedLines` log lines).
    std::string startsOnDefaults(std::size_t expectedLines) {
        resetRecords();
        Config::loadData();
        const GameSaveData defaults;
        std::string wrong;
        if (std::memcmp(&Config::gameSaveData, &defaults, sizeof defaults) != 0) {
            wrong += "settings are not the defaults; ";
        }
        if (!Config::levelSaveData.empty() || Config::levelUnlocked.get() != 1) {
            wrong += "level records are not the defaults; ";
        }
        Config::bGameSaveDirty = Config::bLevelSaveDirty = true;
        Config::saveData();
        if (!Save::waitForSaves(10s)) {
            wrong += "saves hang; ";
        }
        const auto lines = problems(logLines());
        if (lines.size() != expectedLines) {
            wrong += std::to_string(lines.size()) + " log lines:";
            for (const auto& line : lines) {
                wrong += " [" + line + "]";
            }
        }
        return wrong;
    }
    std::string path(const char* relative) const { return (dir_ / relative).string(); }

private:
    // Declared before SetUp changes anything, gone after TearDown.
    SavedEnvironment restore_{"KELVARA_DATA_DIR", "XDG_DATA_HOME", "HOME"};
};

TEST_F(DataDirectoryTest, EveryKindOfDirectoryStartsTheGame) {
    std::ofstream(dir_ / "file") << "not a directory";
    struct Row {
        const char* name;
        const char* kelvaraDir;  // relative to the test directory
        const char* xdg;         // as given
        const char* home;        // relative to the test directory
        std::size_t logLines;
        const char* created;  // directory that must exist afterwards, or null
    } rows[] = {
        {"missing directory", "new", nullptr, nullptr, 0, "new"},
        {"missing parents", "a/b/c", nullptr, nullptr, 0, "a/b/c"},
        {"path is a file", "file", nullptr, nullptr, 1, nullptr},
        {"a parent is a file", "file/kelvara", nullptr, nullptr, 1, nullptr},
        {"HOME and XDG_DATA_HOME unset", nullptr, nullptr, nullptr, 1, nullptr},
        {"relative XDG_DATA_HOME", nullptr, "relative/data", "home", 1, "home/.local/share/kelvara"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = problems(logLines()).size();
        row.kelvaraDir ? ::setenv("KELVARA_DATA_DIR", path(row.kelvaraDir).c_str(), 1)
                       : ::unsetenv("KELVARA_DATA_DIR");
        row.xdg ? ::setenv("XDG_DATA_HOME", row.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        row.home ? ::setenv("HOME", path(row.home).c_str(), 1) : ::unsetenv("HOME");
        engine::SettingsStore::setDataDirectory("");
        EXPECT_EQ(startsOnDefaults(before + row.logLines), "");
        if (row.created) {
            EXPECT_TRUE(std::filesystem::is_directory(dir_ / row.created));
            EXPECT_TRUE(Save::getStoreInstance()->isUsable());
        } else {
            EXPECT_FALSE(Save::getStoreInstance()->isUsable());
        }
    }
}

// Makes `path` (a directory or a file) read-only for this process: a
// read-only bind mount in a mount namespace of its own where the sandbox
// allows one, else dropping root (the nobody user may then read but not
// write it). Answers "" on success or why neither worked.
std::string makeUnwritable(const std::string& path) {
    if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
        ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
        return "";
    }
    const std::string mountError = std::strerror(errno);
    const bool directory = std::filesystem::is_directory(path);
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (::chmod(path.c_str(), directory ? 0755 : 0444) == 0 &&
        (directory || ::chmod(parent.c_str(), 0777) == 0) && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
        return "";
    }
    return "no read-only mount (" + mountError + ") and no way to drop privileges (" + std::strerror(errno) +
           ")";
}

// What a test body run in a forked child said: "" when all went well, or
// what went wrong; `skipped` when the sandbox did not allow the set-up.
struct ChildOutcome {
    bool skipped = false;
    std::string message;
};

// Runs `body` in a child. The body answers "" or what went wrong, or
// "skip: why" when it cannot set up what it needs.
ChildOutcome inChild(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return {false, "no pipe"};
    }
    const pid_t child = startChild([&] {
        ::close(pipeFds[0]);
        const std::string message = body();
        engine::waitForDetached(10s);
        return ::write(pipeFds[1], message.data(), message.size()) < 0 ? 1 : 0;
    });
    ::close(pipeFds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    if (waitChild(child) != 0) {
        return {false, "the child failed: " + message};
    }
    if (message.rfind("skip: ", 0) == 0) {
        return {true, message.substr(6)};
    }
    return {false, message};
}

TEST_F(DataDirectoryTest, AStoreThatCannotBeWrittenIsStillRead) {
    const std::string data = path("data");
    for (const char* unwritable : {"data", "data/settings.db"}) {
        SCOPED_TRACE(unwritable);
        // A real store with records in it, then made read-only.
        engine::SettingsStore::setDataDirectory(data);
        saveGeneration(4);
        ASSERT_TRUE(Save::waitForSaves(10s));
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
        engine::SettingsStore::setDataDirectory(data);

        const ChildOutcome outcome = inChild([&]() -> std::string {
            if (std::string why = makeUnwritable(path(unwritable)); !why.empty()) {
                return "skip: " + why;
            }
            resetRecords();
            Config::loadData();
            std::string wrong;
            if (generationOf(Config::gameSaveData) != 4) {
                wrong += "the settings were not loaded; ";
            }
            if (Save::getStoreInstance()->writeProblem().empty()) {
                wrong += "no reason why records cannot be saved; ";
            }
            Config::gameSaveData.wins[0] = 0;
            Config::bGameSaveDirty = true;
            Config::saveData();
            Save::waitForSaves(10s);
            const auto lines = problems(logLines());
            const auto notes = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("records are read but not saved") != std::string::npos;
            });
            if (notes != 1 || lines.size() > 2) {  // and the repair of the generation's levels
                wrong += std::to_string(lines.size()) + " log lines;";
                for (const auto& line : lines) {
                    wrong += " [" + line + "]";
                }
            }
            return wrong;
        });
        if (outcome.skipped) {
            GTEST_SKIP() << "cannot make a store read-only here: " << outcome.message;
        }
        EXPECT_EQ(outcome.message, "");
        // Back in the writable world nothing was written over the records.
        EXPECT_EQ(storedGenerations(), (std::array<int, 3>{4, 4, 4}));
        ASSERT_EQ(::chmod(path("data").c_str(), 0700), 0);
        ASSERT_EQ(::chmod(path("data/settings.db").c_str(), 0600), 0);
    }
}

// A real full disk: a small tmpfs in a mount namespace of the child's own.
TEST_F(RecordsTest, FullDiskKeepsTheOldValueUntilSpaceIsBack) {
    const std::string small = (dir_ / "small").string();
    ASSERT_TRUE(std::filesystem::create_directory(small));
    const ChildOutcome outcome = inChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0) {
            return std::string("skip: no tmpfs mount: ") + std::strerror(errno);
        }
        engine::SettingsStore::setDataDirectory(small);
        saveGeneration(1);
        Save::waitForSaves(10s);
        // Fill what is left, then try to store a list that does not compress well.
        const std::string filler = small + "/filler";
        {
            std::ofstream out(filler, std::ios::binary);
            const std::string block(4096, 'x');
            for (int i = 0; i < 1000 && out.write(block.data(), block.size()); ++i) {
                out.flush();
            }
        }
        std::vector<LevelSaveData> big(999);
        std::mt19937 random(3);
        for (uint32_t i = 0; i < big.size(); ++i) {
            big[i] = {1, {}, i, static_cast<float>(random())};
        }
        Save::saveData(big, kLevelSaveKey);
        Save::waitForSaves(10s);
        const auto lines = problems(logLines());
        if (lines.size() != 1 || lines[0].find("cannot store") == std::string::npos) {
            return "the full disk was not reported once";
        }
        std::vector<LevelSaveData> loaded;
        if (!Save::loadData(loaded, kLevelSaveKey) || generationOf(loaded) != 1) {
            return "the old list did not survive the full disk";
        }
        std::filesystem::remove(filler);
        Save::saveData(big, kLevelSaveKey);
        Save::waitForSaves(10s);
        if (!Save::loadData(loaded, kLevelSaveKey) || loaded.size() != big.size() ||
            std::memcmp(loaded.data(), big.data(), big.size() * sizeof(LevelSaveData)) != 0) {
            return "the list was not stored once space was back";
        }
        return "";
    });
    if (outcome.skipped) {
        GTEST_SKIP() << outcome.message;
    }
    EXPECT_EQ(outcome.message, "");
}

// --- Damaged values --------------------------------------------------------

// Every value made from a sound one by truncation, a single bit flip, or a
// lying size must either fail to load and leave the target exactly as it
// was, or load exactly the sound record (a flip in the unused padding bits
// after deflate's last code changes nothing that zlib reads).
TEST(DamagedValues, NeverLoadPartlyOrWrongly) {
    const GameSaveData game = gameOf(7);
    const auto list = levelsOf(8);
    ASSERT_EQ(list.size(), 9u);
    std::vector<uint8_t> fixed, listed;
    ASSERT_TRUE(Save::encodeFixed(&game, sizeof game, fixed));
    ASSERT_TRUE(Save::encodeList(list, listed));

    const GameSaveData initialGame;
    const std::vector<LevelSaveData> initialList = levelsOf(1);
    int harmless = 0;
    auto check = [&](const std::vector<uint8_t>& value, const std::string& what) {
        SCOPED_TRACE(what);
        GameSaveData target = initialGame;
        if (Save::decodeFixed(value, &target, sizeof target)) {
            ++harmless;
            EXPECT_EQ(generationOf(target), 7);
        } else {
            EXPECT_EQ(std::memcmp(&target, &initialGame, sizeof target), 0);
        }
        std::vector<LevelSaveData> targetList = initialList;
        if (Save::decodeList(value, targetList)) {
            ++harmless;
            EXPECT_EQ(generationOf(targetList), 8);
        } else {
            EXPECT_EQ(generationOf(targetList), 1);
        }
    };
    for (const auto* sound : {&fixed, &listed}) {
        const std::string form = sound == &fixed ? "fixed " : "list ";
        check({}, form + "empty");
        for (std::size_t n = 1; n < sound->size(); ++n) {
            check({sound->begin(), sound->begin() + static_cast<std::ptrdiff_t>(n)},
                  form + std::to_string(n) + " bytes");
        }
        for (std::size_t bit = 0; bit < sound->size() * 8; ++bit) {
            std::vector<uint8_t> flipped = *sound;
            flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            check(flipped, form + "bit " + std::to_string(bit));
        }
    }
    // A payload far larger than any record, and lists whose count lies.
    std::vector<uint8_t> huge;
    ASSERT_TRUE(Save::encodeList(std::vector<LevelSaveData>(400000), huge));
    check({huge.begin(), huge.end() - 4}, "fixed, 4.8 MB inflated");
    for (int32_t count : {8, 10, 400000, 0x7FFFFFFF, -9}) {
        std::vector<uint8_t> value = listed;
        Save::crypto_01(value.data(), value.size());
        std::memcpy(value.data() + value.size() - 4, &count, 4);
        Save::crypto_01(value.data(), value.size());
        check(value, "list count " + std::to_string(count));
    }
    EXPECT_LT(harmless, 16) << "only padding bits may be flipped unnoticed";
}

}  // namespace
