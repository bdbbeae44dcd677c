/*
 * Exercises the game's records, which live in Config's static state: switches and endless scores
 * in gameSaveData, level results in levelSaveData, the number of open levels in levelUnlocked.
 * Tests fill that state or the storage, call a load, search or record function and compare what is
 * left. As the state is shared, table-driven tests call resetRecords() for each row. Recording a
 * game changes memory and may raise a dirty flag; Config::saveData() writes what is dirty, and
 * Save::waitForSaves() has to succeed before stored data is read back.
 */
#include <cmath>
#include <cstring>
#include <set>

#include "board/level_data.h"
#include "engine/audio.h"
#include "engine/files.h"
#include "harness/harness.h"
#include "support/records_fixture.h"

namespace {

// Gives levels 0 to count - 1 a passed record with times 20, 21, 22 and so on. Record i sits at
// index i, so tests can address a level by its index.
std::vector<LevelSaveData> levelsUpTo(int count) {
    std::vector<LevelSaveData> list;
    for (int i = 0; i < count; ++i) {
        list.push_back({1, {}, static_cast<uint32_t>(i), 20.0f + static_cast<float>(i)});
    }
    return list;
}

TEST_F(RecordsTest, FirstStartDefaults) {
    Config::loadData();
    const GameSaveData& data = Config::gameSaveData;
    EXPECT_EQ(data.musicOn, 1);
    EXPECT_EQ(data.effectsOn, 1);
    EXPECT_FLOAT_EQ(data.musicVolume, 0.8f);
    EXPECT_FLOAT_EQ(data.effectsVolume, 0.8f);
    EXPECT_FLOAT_EQ(engine::Audio::shared().backgroundMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(engine::Audio::shared().effectsVolume(), 0.8f);
    for (int d = 0; d < 3; ++d) {
        // 3599 stands for "no best time yet"; the record functions also report it as previousBest.
        EXPECT_EQ(data.bestTime[d], 3599.0f);
        EXPECT_EQ(data.wins[d], 0);
        EXPECT_EQ(data.games[d], 0);
    }
    EXPECT_TRUE(Config::levelSaveData.empty());
    EXPECT_EQ(Config::levelUnlocked.get(), 1u);
    EXPECT_FALSE(Config::bGameSaveDirty || Config::bLevelSaveDirty);
    Config::checkLanguage(0);
    EXPECT_EQ(Config::getText("STR_YES"), "Yes");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(RecordsTest, LoadingRepairsWhatTheGameCouldNotHaveWritten) {
    GameSaveData stored;
    stored.musicOn = 0;
    stored.effectsOn = 7;
    stored.musicVolume = 0.3f;
    stored.effectsVolume = 0.3f;
    stored.bestTime[0] = 12.5f;
    stored.bestTime[1] = -1.0f;
    stored.bestTime[2] = std::nanf("");
    stored.wins[0] = -5;
    stored.wins[1] = 2;  // more wins than games
    stored.wins[2] = 4;
    stored.games[1] = -3;
    stored.games[2] = 6;
    Save::saveData(&stored, kGameSaveKey);
    ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(5)));

    Config::loadData();
    const GameSaveData& data = Config::gameSaveData;
    EXPECT_EQ(data.musicOn, 0);
    EXPECT_EQ(data.effectsOn, 1);
    // The stored 0.3 is an ordinary volume and still does not come back: after a load both volumes
    // are 0.8.
    EXPECT_FLOAT_EQ(data.musicVolume, 0.8f);
    EXPECT_FLOAT_EQ(data.effectsVolume, 0.8f);
    EXPECT_EQ(data.bestTime[0], 12.5f);
    EXPECT_EQ(data.bestTime[1], 3599.0f);
    EXPECT_EQ(data.bestTime[2], 3599.0f);
    EXPECT_EQ(data.wins[0], 0);
    // games[1] was stored as -3 and becomes 0, so the 2 wins exceed it and drop to 0 too. wins[2]
    // stays, since 4 wins fit into 6 games.
    EXPECT_EQ(data.wins[1], 0);
    EXPECT_EQ(data.wins[2], 4);
    EXPECT_EQ(data.games[1], 0);
    EXPECT_EQ(data.games[2], 6);
}

TEST_F(RecordsTest, LoadingSetsTheVolumesAndStartsTheMusicLater) {
    for (bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        resetRecords();
        GameSaveData stored;
        stored.musicOn = musicOn;
        Save::saveData(&stored, kGameSaveKey);
        ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(5)));
        Harness harness;
        auto audio = std::make_shared<engine::RecordingAudio>();
        // The recorder must be in place before Audio is reset and loadData() runs, or the volume
        // calls would not reach its list.
        engine::installPlatform({nullptr, nullptr, audio});
        engine::Audio::shared().reset();
        engine::Files::shared().setAssetRoot(KELVARA_BINARY_DIR);
        engine::Files::shared().addSearchPath("res");

        Config::loadData();
        std::vector<std::pair<engine::RecordingAudio::Call::Kind, float>> volumes;
        for (const auto& call : audio->calls()) {
            volumes.emplace_back(call.kind, call.volume);
        }
        using Kind = engine::RecordingAudio::Call::Kind;
        // Comparing the whole list also fixes the order and shows that loadData() itself starts no
        // music.
        EXPECT_EQ(volumes, (decltype(volumes){{Kind::MusicVolume, 0.8f}, {Kind::EffectsVolume, 0.8f}}));
        // The start waits on the harness clock: nothing plays at 1.15 s, and by 1.25 s the track
        // plays if the stored switch is on.
        harness.advance(1.15);
        EXPECT_EQ(audio->currentMusic(), "");
        harness.advance(0.1);
        EXPECT_EQ(audio->currentMusic().ends_with("res/sound/bgm.mp3"), musicOn) << audio->currentMusic();

        engine::Files::shared().reset();
        engine::Audio::shared().reset();
        engine::resetPlatform();
    }
}

TEST_F(RecordsTest, FindAndAddLevelRecords) {
    Config::levelSaveData = levelsUpTo(5);
    for (int level = 0; level < 5; ++level) {
        auto found = Config::findLevelData(level);
        ASSERT_NE(found, Config::levelSaveData.end());
        EXPECT_EQ(found->level, static_cast<uint32_t>(level));
    }
    EXPECT_EQ(Config::findLevelData(5), Config::levelSaveData.end());
    EXPECT_EQ(Config::findLevelData(-1), Config::levelSaveData.end());
    // Level 7 has a record here, at position 4: the size check answers
    // "none" before any search could find it.
    Config::levelSaveData.back().level = 7;
    EXPECT_EQ(Config::findLevelData(7), Config::levelSaveData.end());
    Config::levelSaveData = levelsUpTo(5);

    // An existing record gets flag and time; padding and order stay.
    Config::levelSaveData[2].padding[0] = 0xEE;
    // Both fields are overwritten as given: passed goes from 1 back to 0, and the time from 22 to
    // 1.5.
    Config::addLevelData({0, {}, 2, 1.5f});
    EXPECT_EQ(Config::levelSaveData[2].passed, 0);
    EXPECT_EQ(Config::levelSaveData[2].bestTime, 1.5f);
    EXPECT_EQ(Config::levelSaveData[2].padding[0], 0xEE);
    EXPECT_EQ(Config::levelSaveData.size(), 5u);
    // A new one is appended and the list sorted again.
    Config::levelSaveData.erase(Config::levelSaveData.begin() + 1);
    // After the erase the list holds levels 0, 2, 3 and 4, so index 1 is occupied although level 1
    // has no record. The new one must land between 0 and 2.
    Config::addLevelData({1, {}, 1, 9.0f});
    ASSERT_EQ(Config::levelSaveData.size(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Config::levelSaveData[i].level, i);
    }
    EXPECT_EQ(Config::levelSaveData[1].bestTime, 9.0f);
}

TEST_F(RecordsTest, ChallengeGames) {
    const float par4 = LevelData::getLevel(4).seconds;
    const float used = 3.0f * par4 - 30.0f;  // what the clock leaves after 30 s remaining
    // An unlockedBefore of 7 means levels 0 to 6 are open, and a recordsBefore of 6 gives records
    // to levels 0 to 5. Winning level 4 therefore leaves the count at 7, while winning level 6
    // makes it 8. For level 998 the count stays at 999.
    struct Row {
        const char* name;
        int level;
        bool won;
        int unlockedBefore;
        int recordsBefore;  // records of levels 0 .. n-1 exist
        float bestOfLevel;  // best time stored for `level` when it has a record
        float timeLeft;
        bool expectNewBest;
        int expectUnlocked;
        float expectBest;  // of `level` afterwards (NaN: no record)
        // A win dirties the level records even when the best time stands; a loss does not.
        bool expectDirty;
    } rows[] = {
        {"win of an old level keeps the count", 4, true, 7, 6, 100.0f, 30.0f, true, 7, used, true},
        {"win of the last open level opens one", 6, true, 7, 6, 0, 30.0f, true, 8,
         3 * LevelData::getLevel(6).seconds - 30.0f, true},
        {"equal time is not a new best", 4, true, 7, 6, used, 30.0f, false, 7, used, true},
        {"slower win keeps the best", 4, true, 7, 6, 1.0f, 30.0f, false, 7, 1.0f, true},
        {"loss changes nothing", 4, false, 7, 6, 100.0f, 0.0f, false, 7, 100.0f, false},
        {"first win of level 0", 0, true, 1, 0, 0, 10.0f, true, 2, 3 * LevelData::getLevel(0).seconds - 10.0f,
         true},
        {"win of the last level opens no level beyond the catalogue", 998, true, 999, 998, 0, 10.0f, true,
         999, 3 * LevelData::getLevel(998).seconds - 10.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        resetRecords();
        Config::levelSaveData = levelsUpTo(row.recordsBefore);
        if (row.level < row.recordsBefore) {
            Config::levelSaveData[row.level].bestTime = row.bestOfLevel;
        }
        Config::levelUnlocked.set(row.unlockedBefore);
        Config::gameMode = 1;
        // recordChallengeGame() takes no level argument and works on this global, so it has to be
        // set first.
        gLevel = row.level;
        const float previous = row.level < row.recordsBefore ? row.bestOfLevel : 3599.0f;

        const Config::GameRecord result = Config::recordChallengeGame(row.won, row.timeLeft);
        // Exact comparison of floats holds because the expected value comes from the same
        // single-precision formula: three times the level's seconds minus the time left.
        EXPECT_EQ(result.timeUsed, 3.0f * LevelData::getLevel(row.level).seconds - row.timeLeft);
        EXPECT_EQ(result.previousBest, previous);
        EXPECT_EQ(result.newBest, row.expectNewBest);
        EXPECT_EQ(Config::levelUnlocked.get(), static_cast<uint32_t>(row.expectUnlocked));
        EXPECT_EQ(Config::bLevelSaveDirty, row.expectDirty);
        EXPECT_FALSE(Config::bGameSaveDirty);
        auto record = Config::findLevelData(row.level);
        ASSERT_NE(record, Config::levelSaveData.end());
        EXPECT_EQ(record->bestTime, row.expectBest);
        // True in the loss row as well, because levelsUpTo() had already marked the level passed.
        EXPECT_EQ(record->passed, 1);
    }
}

TEST_F(RecordsTest, ChallengeRecordWithoutPassedFlagIsNoBest) {
    Config::levelSaveData = levelsUpTo(3);
    // With the passed flag at 0 the stored 1.0 does not count: previousBest falls back to 3599,
    // and the new time replaces the 1.0.
    Config::levelSaveData[1] = {0, {}, 1, 1.0f};
    gLevel = 1;
    const Config::GameRecord result = Config::recordChallengeGame(true, 5.0f);
    EXPECT_EQ(result.previousBest, 3599.0f);
    EXPECT_TRUE(result.newBest);
    EXPECT_EQ(Config::levelSaveData[1].passed, 1);
    EXPECT_EQ(Config::levelSaveData[1].bestTime, result.timeUsed);
}

TEST_F(RecordsTest, EndlessGames) {
    // Each row starts from a best of 60, 2 wins and 5 games. Only a strictly smaller time is a new
    // best, so 60 against 60 is not. A loss after 10 s adds a game but leaves best time and wins
    // alone.
    struct Row {
        const char* name;
        bool won;
        float time;
        bool expectNewBest;
        float expectBest;
        int expectWins;
    } rows[] = {
        {"faster win", true, 50.0f, true, 50.0f, 3},
        {"equal win", true, 60.0f, false, 60.0f, 3},
        {"slower win", true, 70.0f, false, 60.0f, 3},
        {"loss", false, 10.0f, false, 60.0f, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        resetRecords();
        gDifficulty = 1;
        Config::gameSaveData.bestTime[1] = 60.0f;
        Config::gameSaveData.wins[1] = 2;
        Config::gameSaveData.games[1] = 5;
        const GameSaveData before = Config::gameSaveData;

        const Config::GameRecord result = Config::recordEndlessGame(row.won, row.time);
        EXPECT_EQ(result.timeUsed, row.time);
        EXPECT_EQ(result.previousBest, 60.0f);
        EXPECT_EQ(result.newBest, row.expectNewBest);
        const GameSaveData& after = Config::gameSaveData;
        EXPECT_EQ(after.bestTime[1], row.expectBest);
        EXPECT_EQ(after.wins[1], row.expectWins);
        EXPECT_EQ(after.games[1], 6);
        // The other difficulties are untouched.
        for (int d : {0, 2}) {
            EXPECT_EQ(after.bestTime[d], before.bestTime[d]);
            EXPECT_EQ(after.wins[d], before.wins[d]);
            EXPECT_EQ(after.games[d], before.games[d]);
        }
        // Even a loss dirties this block, because the game count rose from 5 to 6.
        EXPECT_TRUE(Config::bGameSaveDirty);
        EXPECT_FALSE(Config::bLevelSaveDirty);
    }
}

TEST_F(RecordsTest, DirtyRecordsAreSavedAndComeBack) {
    // Nothing dirty: nothing is written.
    Config::saveData();
    ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(5)));
    EXPECT_TRUE(stored(kGameSaveKey).empty());

    gDifficulty = 2;
    Config::recordEndlessGame(true, 99.0f);
    gLevel = 0;
    Config::recordChallengeGame(true, 1.0f);
    Config::saveData();
    // Checked before the wait: the flags drop when saveData() returns, not when the writes finish.
    EXPECT_FALSE(Config::bGameSaveDirty || Config::bLevelSaveDirty);
    ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(5)));
    // These copies must be taken before resetRecords() clears the memory; the stored blocks
    // outlive the reset and are compared with them.
    const GameSaveData game = Config::gameSaveData;
    const auto levels = Config::levelSaveData;

    resetRecords();
    Config::loadData();
    EXPECT_EQ(std::memcmp(&Config::gameSaveData, &game, sizeof game), 0);
    ASSERT_EQ(Config::levelSaveData.size(), 1u);
    EXPECT_EQ(Config::levelSaveData[0].bestTime, levels[0].bestTime);
    EXPECT_EQ(Config::levelUnlocked.get(), 2u);
}

TEST(CryptoNumTest, HoldsValuesScrambled) {
    for (uint32_t value : {0u, 1u, 2u, 999u, 4095u, 4096u, 0xFFFFFu, 123456789u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(value);
        CryptoNum number;
        number.set(value);
        EXPECT_EQ(number.get(), value);
        for (int w = 0; w < 3; ++w) {
            EXPECT_NE(static_cast<uint32_t>(number.words()[w]), value);
        }
    }
    // Fresh noise on every write; top bytes carried over; the noise is ignored.
    CryptoNum number;
    // Puts known top bytes into words 0 and 2 by copying over the object; set() has to carry them
    // through each write.
    int32_t raw[3] = {static_cast<int32_t>(0xAB000000u), 0, static_cast<int32_t>(0xCD000000u)};
    std::memcpy(&number, raw, sizeof raw);
    std::set<int32_t> noise;
    for (int i = 0; i < 20; ++i) {
        number.set(7);
        noise.insert(number.words()[1]);
        // The noise word may be negative, but its magnitude stays within 24 bits.
        EXPECT_LE(std::abs(number.words()[1]), 0xFFFFFF);
        EXPECT_EQ(static_cast<uint32_t>(number.words()[0]) >> 24, 0xABu);
        EXPECT_EQ(static_cast<uint32_t>(number.words()[2]) >> 24, 0xCDu);
    }
    // Random draws can repeat, so more than 15 distinct values out of 20 are enough.
    EXPECT_GT(noise.size(), 15u);
    EXPECT_EQ(number.get(), 7u);
    std::memcpy(raw, &number, sizeof raw);
    // Only the middle word changes and get() still returns 7, so the number depends on words 0 and
    // 2 alone.
    raw[1] ^= 0x5A5A5A;
    std::memcpy(&number, raw, sizeof raw);
    EXPECT_EQ(number.get(), 7u);
}

}  // namespace
