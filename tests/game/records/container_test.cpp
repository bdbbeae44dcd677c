/*
 * Checks the byte format of saved records: a zlib stream with a marker over its first two bytes, a
 * count appended for lists, and the result scrambled by Save::crypto_01(). The helpers build such
 * blocks without Save::saveData(), so tests can compare a real save with them, or plant malformed
 * blocks through store() and see what Save::loadData() does. A refused load returns false and
 * leaves the caller's record or list as it was.
 */
#include <zlib.h>

#include <cstring>
#include <numeric>
#include <random>

#include "support/records_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// compressBound() gives the worst-case size; compress2() writes the real one back into length, and
// the buffer is cut to it.
Bytes zlibOf(const Bytes& plain) {
    uLongf length = compressBound(plain.size());
    Bytes out(length);
    EXPECT_EQ(compress2(out.data(), &length, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION), Z_OK);
    out.resize(length);
    return out;
}

// A marked, scrambled block as the game stores it, with an optional trailer.
Bytes marked(const Bytes& plain, std::optional<int32_t> trailer = std::nullopt) {
    Bytes out = zlibOf(plain);
    // The marker replaces the two-byte zlib header, so the block does not grow.
    out[0] = 0x6D;
    out[1] = 0x01;
    if (trailer) {
        out.resize(out.size() + 4);
        std::memcpy(out.data() + out.size() - 4, &*trailer, 4);
    }
    // Scrambling comes last because it moves bytes by position and has to include the trailer.
    Save::crypto_01(out.data(), out.size());
    return out;
}

Bytes sequence(std::size_t n, std::uint8_t first = 1) {
    Bytes out(n);
    std::iota(out.begin(), out.end(), first);
    return out;
}

template <class T>
Bytes bytesOf(const T& value) {
    Bytes out(sizeof(T));
    std::memcpy(out.data(), &value, sizeof(T));
    return out;
}

TEST(Crypto01, SwapsFixedPairsAndUndoesItself) {
    Bytes ten = sequence(10, 0);
    Save::crypto_01(ten.data(), ten.size());
    // Offsets 2 and 6 trade places, as do 4 and 8. Repeating a swap undoes it, so one function
    // both scrambles and restores.
    EXPECT_EQ(ten, (Bytes{0, 1, 6, 3, 8, 5, 2, 7, 4, 9}));

    std::mt19937 random(7);
    for (std::size_t length = 0; length <= 80; ++length) {
        SCOPED_TRACE(length);
        Bytes block(length);
        for (auto& b : block) {
            b = static_cast<std::uint8_t>(random());
        }
        Bytes once = block;
        Save::crypto_01(once.data(), once.size());
        if (length >= 2) {
            // The marker's two bytes keep their place, so they are readable before unscrambling.
            EXPECT_EQ(once[0], block[0]);
            EXPECT_EQ(once[1], block[1]);
        }
        Bytes twice = once;
        Save::crypto_01(twice.data(), twice.size());
        EXPECT_EQ(twice, block);
    }
}

TEST_F(RecordsTest, StoredBlocksLoadBack) {
    GameSaveData game;
    game.reserved = 0x01020304;
    game.musicOn = 0;
    game.bestTime[2] = 61.25f;
    game.games[1] = 9;
    std::vector<LevelSaveData> levels(999);
    for (uint32_t i = 0; i < levels.size(); ++i) {
        levels[i] = {1, {}, i, 10.0f + static_cast<float>(i)};
    }
    CryptoNum unlocked;
    unlocked.set(1000);

    Save::saveData(&game, kGameSaveKey);
    Save::saveData(levels, kLevelSaveKey);
    Save::saveData(&unlocked, kLevelUnlockedKey);
    ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(10)));

    const Bytes block = stored(kGameSaveKey);
    ASSERT_GE(block.size(), 2u);
    EXPECT_EQ(block[0], 0x6D);
    EXPECT_EQ(block[1], 0x01);
    // A single record carries no trailer, and its block equals the helper's byte for byte,
    // compression included.
    EXPECT_EQ(block, marked(bytesOf(game)));

    GameSaveData gameBack{};
    // A value that differs from the saved one, so a load that wrote nothing would fail the
    // comparison.
    gameBack.wins[0] = 77;
    std::vector<LevelSaveData> levelsBack;
    CryptoNum unlockedBack;
    ASSERT_TRUE(Save::loadData(&gameBack, kGameSaveKey));
    ASSERT_TRUE(Save::loadData(levelsBack, kLevelSaveKey));
    ASSERT_TRUE(Save::loadData(&unlockedBack, kLevelUnlockedKey));
    EXPECT_EQ(bytesOf(gameBack), bytesOf(game));
    ASSERT_EQ(levelsBack.size(), levels.size());
    EXPECT_EQ(std::memcmp(levelsBack.data(), levels.data(), levels.size() * sizeof(LevelSaveData)), 0);
    EXPECT_EQ(unlockedBack.get(), 1000u);

    // The list save reports its own duration.
    const auto lines = logLines();
    // Three saves ran, but only the list save logs. The duration varies, so just the prefix is
    // compared.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("compress and save data \"nHufDx0\": ", 0), 0u) << lines[0];
}

TEST_F(RecordsTest, FixedRecordForms) {
    // Old content runs from 100 to 151 and payloads count up from 1, so each byte shows where it
    // came from.
    const Bytes before = sequence(sizeof(GameSaveData), 100);
    // A payload shorter than the 52-byte record loads and leaves the tail alone; one of 53 bytes
    // is refused.
    struct Case {
        const char* name;
        Bytes value;
        bool loads;
        Bytes after;
    } cases[] = {
        {"plain zlib stream, no marker", zlibOf(sequence(52)), true, sequence(52)},
        {"payload of 8 bytes overwrites only those", marked(sequence(8)), true,
         [&] {
             Bytes b = before;
             std::memcpy(b.data(), sequence(8).data(), 8);
             return b;
         }()},
        {"payload of 53 bytes", marked(sequence(53)), false, before},
        {"absent", {}, false, before},
        {"one byte", {0x6D}, false, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(kGameSaveKey, c.value);
        GameSaveData record;
        std::memcpy(&record, before.data(), sizeof record);
        EXPECT_EQ(Save::loadData(&record, kGameSaveKey), c.loads);
        EXPECT_EQ(bytesOf(record), c.after);
    }
}

TEST_F(RecordsTest, ListForms) {
    const std::vector<LevelSaveData> before = {{1, {}, 0, 42.0f}};
    // A list record takes 12 bytes and the trailer must agree: 24 bytes need a count of 2, so 3
    // and 1 both fail. Without a trailer, the last four bytes are the zlib checksum. The two
    // shortest blocks cannot hold marker plus trailer, which take 6 bytes.
    struct Case {
        const char* name;
        Bytes value;
    } cases[] = {
        {"trailer says 3 over 24 bytes", marked(sequence(24), 3)},
        {"trailer says 1 over 24 bytes", marked(sequence(24), 1)},
        {"trailer 0", marked(sequence(12), 0)},
        {"trailer -1", marked(sequence(12), -1)},
        {"no trailer", marked(sequence(12))},
        {"two bytes", {0x6D, 0x01}},
        {"five bytes", {0x6D, 0x01, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(kLevelSaveKey, c.value);
        std::vector<LevelSaveData> list = before;
        EXPECT_FALSE(Save::loadData(list, kLevelSaveKey));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(bytesOf(list[0]), bytesOf(before[0]));
    }
    // The same payload with the right count loads.
    store(kLevelSaveKey, marked(sequence(24), 2));
    std::vector<LevelSaveData> list = before;
    ASSERT_TRUE(Save::loadData(list, kLevelSaveKey));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(bytesOf(list[1]), sequence(12, 13));
}

TEST_F(RecordsTest, EmptyListStoresEmptyValueThatDoesNotLoad) {
    // Plants a loadable list first, so the empty value afterwards shows that the save replaced it.
    store(kLevelSaveKey, marked(sequence(12), 1));
    Save::saveData(std::vector<LevelSaveData>{}, kLevelSaveKey);
    ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(10)));
    EXPECT_TRUE(stored(kLevelSaveKey).empty());
    std::vector<LevelSaveData> list = {{1, {}, 0, 5.0f}};
    EXPECT_FALSE(Save::loadData(list, kLevelSaveKey));
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
