#pragma once

// The records kept between runs: the settings and endless records, the level
// records and the unlocked-level count, with their dirty flags. Static data
// and functions; main thread only (saves hand snapshots to workers, see
// records/save.h).

#include <vector>

#include "records/crypto_num.h"
#include "records/save_data.h"

// Settings-store keys of the records.
inline constexpr const char* kGameSaveKey = "MmeufJ8";       // GameSaveData
inline constexpr const char* kLevelSaveKey = "nHufDx0";      // the LevelSaveData list
inline constexpr const char* kLevelUnlockedKey = "p3Dt0Qb";  // CryptoNum
inline constexpr const char* kPlaySettingsKey = "kF8wq2T";   // PlaySettings

class GameRecords {
public:
    static GameSaveData gameSaveData;
    // One record per won level, sorted by level; the record of level L is the
    // L-th element, because levels are unlocked one at a time.
    static std::vector<LevelSaveData> levelSaveData;
    // Number of levels open to play (1 on a first start).
    static CryptoNum levelUnlocked;
    static PlaySettings playSettings;
    // Whoever changes a record sets its flag; saveData() saves and clears it.
    static bool bGameSaveDirty;      // gameSaveData
    static bool bLevelSaveDirty;     // levelSaveData and levelUnlocked
    static bool bPlaySettingsDirty;  // playSettings

    // Loads the records (a record that fails to load keeps its initial
    // values) and repairs what the game could not have written
    // (records/record_repair.h), with a log line when the levels needed it.
    static void loadRecords();
    // Starts the saves of the dirty records and clears their flags.
    static void saveData();

    // The record of `level`, or levelSaveData.end() when there is none; levels
    // outside 0 .. size-1 answer end() without searching.
    static std::vector<LevelSaveData>::iterator findLevelData(int level);
    // Overwrites the passed flag and best time of the record of the same
    // level, or appends the record and sorts the list by level.
    static void addLevelData(const LevelSaveData& record);
};
