// Stored values that decode, or try to, but could never have been written by
// the game: what loading them costs and what the records become.

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string>

#include "board/level_data.h"
#include "records/kept_values.h"
#include "records/record_repair.h"
#include "records/record_rules.h"
#include "support/records_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A marked, scrambled zlib stream of `inflated` zero bytes, compressed piece
// by piece so that the test never holds the inflated bytes; with a trailer
// for the list form.
Bytes bomb(std::size_t inflated, std::optional<int32_t> trailer) {
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_DEFAULT_COMPRESSION), Z_OK);
    const Bytes zeros(1 << 16);
    Bytes out;
    Bytes chunk(1 << 16);
    // The loop has no condition of its own. It ends when deflate answers Z_STREAM_END, which can
    // come only after the piece that brings `left` to 0 is passed with Z_FINISH. An `inflated` of
    // 0 still makes one pass, with an empty piece, and gives a complete stream.
    for (std::size_t left = inflated;;) {
        const std::size_t piece = std::min(left, zeros.size());
        left -= piece;
        stream.next_in = const_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(piece);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        // A full chunk means deflate may hold more output for the same input, so it is called
        // again until it leaves room in the chunk.
        do {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            rc = deflate(&stream, flush);
            out.insert(out.end(), chunk.begin(), chunk.end() - stream.avail_out);
        } while (stream.avail_out == 0);
        if (rc == Z_STREAM_END) {
            break;
        }
    }
    deflateEnd(&stream);
    // The mark takes the place of the two header bytes zlib wrote, so the stream keeps its length.
    out[0] = 0x6D;
    out[1] = 0x01;
    if (trailer) {
        out.resize(out.size() + 4);
        std::memcpy(out.data() + out.size() - 4, &*trailer, 4);
    }
    // Scrambling comes last because the mark and the trailer have to be in the buffer first: the
    // call covers everything in it.
    Save::crypto_01(out.data(), out.size());
    return out;
}

template <class T>
void storeFixed(const char* key, const T& record) {
    // The record goes straight to the store, without Save::saveData. A failed ASSERT leaves only
    // this helper, not the test that called it.
    Bytes value;
    ASSERT_TRUE(Save::encodeFixed(&record, sizeof record, value));
    ASSERT_TRUE(Save::getStoreInstance()->setBinary(key, value));
}

// A line of /proc/self/status, in kB.
long statusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The colon belongs to the match, so a field whose name merely begins with `field` is not
        // taken for it.
        if (line.rfind(field + ":", 0) == 0) {
            // std::stol skips the blanks before the number and stops at the unit behind it.
            return std::stol(line.substr(field.size() + 1));
        }
    }
    // Reached when the file cannot be opened or has no such field.
    return -1;
}

TEST_F(RecordsTest, ADecompressionBombUnderAnyKeyCostsNoMemory) {
    // 100 MB of zeros in about 100 kB; the list's trailer even matches what
    // the stream unpacks to, as if it held eight million records.
    constexpr std::size_t kInflated = 100u << 20;
    const Bytes listBomb = bomb(kInflated, static_cast<int32_t>(kInflated / sizeof(LevelSaveData)));
    // The stored value has to stay small, so that a large growth measured below can only come from
    // unpacking it.
    ASSERT_LT(listBomb.size(), 200u * 1024);
    store(kLevelSaveKey, listBomb);
    // Single records are stored without a trailer, so dropping the last four bytes turns the list
    // form into theirs.
    store(kGameSaveKey, {listBomb.begin(), listBomb.end() - 4});
    store(kLevelUnlockedKey, {listBomb.begin(), listBomb.end() - 4});

    // Writing 5 resets the peak resident size to the current one.
    if (!std::ofstream("/proc/self/clear_refs").write("5", 1)) {
        GTEST_SKIP() << "the peak resident size cannot be reset here";
    }
    // Read after the reset and right before loading. A higher peak left over from building the
    // bomb would hide what loading adds.
    const long before = statusKb("VmHWM");
    Config::loadData();
    const long growth = statusKb("VmHWM") - before;
    // Both sides are in kB: the limit is 16 MB, while unpacking even one of the three values whole
    // would take 100 MB.
    EXPECT_LT(growth, 16 * 1024) << "loading took " << growth / 1024 << " MB more";
    EXPECT_TRUE(Config::levelSaveData.empty());
    EXPECT_EQ(Config::levelUnlocked.get(), 1u);
    const GameSaveData initial;
    EXPECT_EQ(std::memcmp(&Config::gameSaveData, &initial, sizeof initial), 0)
        << "nothing of the bomb may reach the settings";
}

// --- Records that disagree with how levels open ----------------------------

struct Level {
    uint32_t level;
    bool passed;
    float time;
    // Times are compared exactly. That works because the tables use small whole numbers, which a
    // float holds without rounding.
    bool operator==(const Level&) const = default;
};

std::vector<LevelSaveData> listOf(const std::vector<Level>& levels) {
    std::vector<LevelSaveData> list;
    for (const Level& l : levels) {
        // The empty braces zero the member between the passed flag and the level number.
        list.push_back({static_cast<uint8_t>(l.passed), {}, l.level, l.time});
    }
    return list;
}

std::vector<Level> levelsIn(const std::vector<LevelSaveData>& list) {
    std::vector<Level> levels;
    for (const LevelSaveData& r : list) {
        // The time of a level not passed is read as 0, whatever the record holds, to match the
        // tables, which write 0 there.
        levels.push_back({r.level, r.passed != 0, r.passed != 0 ? r.bestTime : 0.0f});
    }
    return levels;
}

std::vector<Level> wonUpTo(int n) {
    std::vector<Level> levels;
    for (int i = 0; i < n; ++i) {
        // Level i gets the time 10 + i, so wonUpTo(3) is levels 0, 1 and 2 with 10, 11 and 12 s.
        // Rows written out by hand use the same times in order to compare equal.
        levels.push_back({static_cast<uint32_t>(i), true, 10.0f + static_cast<float>(i)});
    }
    return levels;
}

// The rule behind the rows: a count of n opens levels 0 to n - 1, and each level below the newest
// open one has exactly one record, in order. Five wins therefore raise a count of 2 to 6, but 999
// wins stop at 999, the size of the catalogue. With a count of 3, level 1 gets a record even if it
// was never won; with a count of 2 it is the newest open level, and its not-passed record goes.
TEST(RepairLevels, ListAndCountAreMadeToAgree) {
    const struct {
        const char* name;
        std::vector<Level> stored;
        uint32_t unlocked;
        std::vector<Level> repaired;
        uint32_t unlockedAfter;
    } cases[] = {
        {"sound records stay as they are", wonUpTo(3), 4, wonUpTo(3), 4},
        {"first start", {}, 1, {}, 1},
        {"every level won", wonUpTo(999), 999, wonUpTo(999), 999},
        {"out of order", {{1, true, 11}, {0, true, 10}}, 3, wonUpTo(2), 3},
        {"duplicates keep the best",
         {{0, true, 30}, {0, true, 10}, {1, false, 0}, {1, true, 11}, {1, true, 50}},
         3,
         wonUpTo(2),
         3},
        {"a list longer than the count opens the levels it proves won", wonUpTo(5), 2, wonUpTo(5), 6},
        {"a count of 0", {}, 0, {}, 1},
        {"a count past the catalogue", wonUpTo(2), 5000,
         [] {
             // 5000 is cut to 999, which opens levels 0 to 998. Levels 2 to 997 are filled in
             // without a time; 998 is the newest open level and gets no record.
             std::vector<Level> levels = wonUpTo(2);
             for (uint32_t i = 2; i < 998; ++i) {
                 levels.push_back({i, false, 0});
             }
             return levels;
         }(),
         999},
        {"a gap gets a record without a time",
         {{0, true, 10}, {2, true, 12}},
         4,
         {{0, true, 10}, {1, false, 0}, {2, true, 12}},
         4},
        {"a count ahead of the list", wonUpTo(1), 3, {{0, true, 10}, {1, false, 0}}, 3},
        {"levels past the catalogue go",
         {{0, true, 10}, {999, true, 1}, {0xFFFFFFFF, true, 1}},
         2,
         wonUpTo(1),
         2},
        {"not-passed records past the open levels go",
         {{0, true, 10}, {1, false, 0}, {2, false, 0}},
         2,
         wonUpTo(1),
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LevelSaveData> list = listOf(c.stored);
        CryptoNum unlocked;
        unlocked.set(c.unlocked);
        // A copy of the whole object, since get() would not reveal that the same number had been
        // written again.
        const CryptoNum before = unlocked;
        const bool changed = repairLevels(list, unlocked);
        EXPECT_EQ(levelsIn(list), c.repaired);
        EXPECT_EQ(unlocked.get(), c.unlockedAfter);
        const bool same = c.stored == c.repaired && c.unlocked == c.unlockedAfter;
        // The answer has to be exact both ways: true for any repair of list or count, false when
        // neither needed one.
        EXPECT_EQ(changed, !same);
        if (same) {
            EXPECT_EQ(std::memcmp(&before, &unlocked, sizeof unlocked), 0) << "a sound count keeps its bytes";
        }
    }
}

TEST_F(RecordsTest, AWinOnALevelAfterAGapKeepsOneRecordAndItsBestTime) {
    Bytes list;
    ASSERT_TRUE(Save::encodeList(listOf({{0, true, 10}, {2, true, 12}}), list));
    store(kLevelSaveKey, list);
    CryptoNum four;
    four.set(4);
    storeFixed(kLevelUnlockedKey, four);
    GameRecords::loadRecords();
    // The call below takes no level number; the level played is set here.
    gLevel = 2;
    // The second argument is the time left of three times the level's seconds. Leaving out 20
    // makes this a win in 20 s, slower than the stored 12 s.
    const RecordRules::GameRecord result =
        RecordRules::recordChallengeGame(true, 3.0f * LevelData::getLevel(2).seconds - 20.0f);
    EXPECT_EQ(result.previousBest, 12.0f);
    EXPECT_FALSE(result.newBest) << "20 s does not beat 12 s";
    const auto record = GameRecords::findLevelData(2);
    ASSERT_NE(record, GameRecords::levelSaveData.end());
    EXPECT_EQ(record->bestTime, 12.0f);
    // Counted over the whole list, because findLevelData would look right even with a second
    // record for level 2 behind the first.
    EXPECT_EQ(std::count_if(GameRecords::levelSaveData.begin(), GameRecords::levelSaveData.end(),
                            [](const LevelSaveData& r) { return r.level == 2; }),
              1);
}

TEST_F(RecordsTest, CountersAtTheirLargestStayThere) {
    GameSaveData game;
    // One more win would overflow both signed counters, so each has to stop at its limit. Index 1
    // is the difficulty chosen below.
    game.wins[1] = INT32_MAX;
    game.games[1] = INT32_MAX;
    storeFixed(kGameSaveKey, game);
    GameRecords::loadRecords();
    gDifficulty = 1;
    RecordRules::recordEndlessGame(true, 10.0f);
    EXPECT_EQ(GameRecords::gameSaveData.wins[1], INT32_MAX);
    EXPECT_EQ(GameRecords::gameSaveData.games[1], INT32_MAX);
}

TEST_F(RecordsTest, UndecodableValuesAreKeptAsideBeforeTheyCanBeOverwritten) {
    // The order matters: the log lines are matched to these rows by index, so it must be the order
    // in which loading reports the keys.
    const std::pair<const char*, Bytes> junk[] = {
        {kGameSaveKey, {0x6D, 0x01, 'n', 'o', 't'}},
        {kLevelSaveKey, {'a', ' ', 'l', 'i', 's', 't', '?', 1, 0, 0, 0}},
        {kLevelUnlockedKey, {7}},
    };
    for (const auto& [key, value] : junk) {
        store(key, value);
    }
    // From here on this name hides the fixture's store(), which is why the values are stored
    // before it.
    const auto store = Save::getStoreInstance();
    auto copiesOf = [&](const char* key) {
        return store->keysStartingWith(std::string(key) + ".undecodable.");
    };

    GameRecords::loadRecords();
    EXPECT_EQ(GameRecords::levelUnlocked.get(), 1u);
    auto lines = problems(logLines());
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& [key, value] = junk[i];
        SCOPED_TRACE(key);
        const auto copies = copiesOf(key);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(store->getBinary(copies[0]), value);
        EXPECT_NE(lines[i].find(copies[0]), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find(store->filePath()), std::string::npos) << lines[i];
    }

    // Started again on the same bytes: the copies are there already.
    resetRecords();
    GameRecords::loadRecords();
    lines = problems(logLines());
    ASSERT_EQ(lines.size(), 6u);
    for (const auto& [key, value] : junk) {
        EXPECT_EQ(copiesOf(key).size(), 1u) << key;
    }
    EXPECT_NE(lines[3].find("kept before"), std::string::npos) << lines[3];

    // The next saves replace the values; the copies stay.
    GameRecords::bGameSaveDirty = GameRecords::bLevelSaveDirty = true;
    GameRecords::saveData();
    // Saves finish in the background; reading the store earlier could still find the old values.
    ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(10)));
    for (const auto& [key, value] : junk) {
        SCOPED_TRACE(key);
        EXPECT_NE(stored(key), value);
        ASSERT_EQ(copiesOf(key).size(), 1u);
        EXPECT_EQ(store->getBinary(copiesOf(key)[0]), value);
    }
}

TEST_F(RecordsTest, KeptCopiesAreBoundedInNumberAndSize) {
    const auto store = Save::getStoreInstance();
    const std::string prefix = std::string(kGameSaveKey) + ".undecodable.";
    // A start on other junk each time: only the newest copies stay.
    constexpr int kStarts = 20;
    // Only the last byte differs between starts, which is enough to make each value new and to
    // tell which start a copy came from.
    auto junk = [](int start) { return Bytes{0x6D, 0x01, 'n', 'o', static_cast<uint8_t>(start)}; };
    for (int start = 0; start < kStarts; ++start) {
        this->store(kGameSaveKey, junk(start));
        resetRecords();
        GameRecords::loadRecords();
    }
    const std::vector<std::string> copies = store->keysStartingWith(prefix);
    ASSERT_EQ(copies.size(), kMaxKeptCopies);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        // Copies are expected oldest first: the last index gives start 19, the newest, and index 0
        // the oldest one still kept.
        EXPECT_EQ(store->getBinary(copies[i]), junk(kStarts - int(kMaxKeptCopies) + int(i))) << copies[i];
    }

    // A value larger than any record is not read whole: its first bytes are kept.
    Bytes huge(5 << 20);
    for (std::size_t i = 0; i < huge.size(); ++i) {
        // The bytes vary (0, 16, 32, 49 and so on), so the kept prefix is compared with more than
        // a run of one value.
        huge[i] = static_cast<uint8_t>(i * 131 >> 3);
    }
    this->store(kLevelSaveKey, huge);
    resetRecords();
    GameRecords::loadRecords();
    EXPECT_TRUE(GameRecords::levelSaveData.empty());
    const std::vector<std::string> kept =
        store->keysStartingWith(std::string(kLevelSaveKey) + ".undecodable.");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(store->getBinary(kept[0]), Bytes(huge.begin(), huge.begin() + kKeptPrefixBytes));
    const auto lines = problems(logLines());
    // The log still holds the lines of the twenty starts above, so only the last one is about this
    // value.
    EXPECT_NE(lines.back().find("first 4096 of its 5242880 bytes"), std::string::npos) << lines.back();
}

}  // namespace
