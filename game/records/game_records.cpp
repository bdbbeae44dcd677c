// The records: loading with repairs, saving through the dirty flags, and the
// level-record lookups.

#include "records/game_records.h"

#include <algorithm>

#include "engine/log.h"
#include "records/record_repair.h"
#include "records/save.h"

GameSaveData GameRecords::gameSaveData;
std::vector<LevelSaveData> GameRecords::levelSaveData;
CryptoNum GameRecords::levelUnlocked;
PlaySettings GameRecords::playSettings;
bool GameRecords::bGameSaveDirty = false;
bool GameRecords::bLevelSaveDirty = false;
bool GameRecords::bPlaySettingsDirty = false;

void GameRecords::loadRecords() {
    Save::loadData(&gameSaveData, kGameSaveKey);
    Save::loadData(levelSaveData, kLevelSaveKey);
    Save::loadData(&levelUnlocked, kLevelUnlockedKey);
    Save::loadData(&playSettings, kPlaySettingsKey);
    repairGameSave(gameSaveData);
    repairPlaySettings(playSettings);
    // The level list and the unlocked count are checked together, so both must be loaded before
    // this call. The log line reads the count as it stands afterwards.
    if (repairLevels(levelSaveData, levelUnlocked)) {
        engine::logf("records: the level records did not match the %u open levels and were repaired",
                     levelUnlocked.get());
    }
}

void GameRecords::saveData() {
    if (bGameSaveDirty) {
        Save::saveData(&gameSaveData, kGameSaveKey);
        // Cleared as soon as the save is started; a change made later sets the flag again and goes
        // out with the next call.
        bGameSaveDirty = false;
    }
    if (bLevelSaveDirty) {
        // The list and the count share one flag, so a change to either hands both to the same
        // save.
        Save::saveData(levelSaveData, kLevelSaveKey, &levelUnlocked, kLevelUnlockedKey);
        bLevelSaveDirty = false;
    }
    if (bPlaySettingsDirty) {
        Save::saveData(&playSettings, kPlaySettingsKey);
        bPlaySettingsDirty = false;
    }
}

std::vector<LevelSaveData>::iterator GameRecords::findLevelData(int level) {
    if (level < 0 || static_cast<std::size_t>(level) >= levelSaveData.size()) {
        return levelSaveData.end();
    }
    const auto wanted = static_cast<uint32_t>(level);
    auto first = levelSaveData.begin();
    auto last = levelSaveData.end();
    // Binary search over a half-open range, which relies on the list being sorted by level. With
    // levels 0 to 4 and 3 wanted, it probes 2, then 4, then 3.
    while (first < last) {
        auto probe = first + (last - first) / 2;
        if (probe->level == wanted) {
            return probe;
        }
        if (wanted > probe->level) {
            first = probe + 1;
        } else {
            last = probe;
        }
    }
    return levelSaveData.end();
}

void GameRecords::addLevelData(const LevelSaveData& record) {
    auto found = findLevelData(static_cast<int>(record.level));
    if (found != levelSaveData.end()) {
        found->passed = record.passed;
        found->bestTime = record.bestTime;
        return;
    }
    // Any level at or past the list's size ends up here: with records 0 to 2, level 3 is appended.
    // Growing the vector can invalidate iterators obtained earlier from findLevelData.
    levelSaveData.push_back(record);
    std::stable_sort(levelSaveData.begin(), levelSaveData.end(),
                     [](const LevelSaveData& a, const LevelSaveData& b) { return a.level < b.level; });
}
