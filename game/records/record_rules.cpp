/*
 * Turns the outcome of a finished game into updated records and a summary of it. Both rules copy
 * the old best time into the summary before changing any record, so it still shows what the player
 * had to beat. They change the static data of GameRecords in place and raise a dirty flag; nothing
 * is written to the store here.
 */
#include "records/record_rules.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "board/level_data.h"
#include "records/current_game.h"
#include "records/game_records.h"
#include "records/record_repair.h"

RecordRules::GameRecord RecordRules::recordChallengeGame(bool won, float timeLeft) {
    std::vector<LevelSaveData>& levelSaveData = GameRecords::levelSaveData;
    CryptoNum& levelUnlocked = GameRecords::levelUnlocked;
    GameRecord result;
    auto record = GameRecords::findLevelData(gLevel);
    const bool hasBest = record != levelSaveData.end() && record->passed != 0;
    result.previousBest = hasBest ? record->bestTime : kNoBestTime;
    // With 40 seconds in the level data the allowance is 120, so a count-down at 75 means 45
    // seconds used.
    result.timeUsed = 3.0f * LevelData::getLevel(gLevel).seconds - timeLeft;
    if (!won) {
        return result;
    }
    // Strictly less, so equalling the old time is no new best.
    result.newBest = result.timeUsed < result.previousBest;
    if (record != levelSaveData.end()) {
        record->passed = 1;
        if (result.newBest) {
            record->bestTime = result.timeUsed;
        }
    } else {
        LevelSaveData added;
        added.passed = 1;
        added.level = static_cast<uint32_t>(gLevel);
        added.bestTime = result.timeUsed;
        GameRecords::addLevelData(added);
    }
    // Winning level L opens level L + 1, so at least L + 2 levels are open.
    if (static_cast<int64_t>(gLevel) + 1 >= static_cast<int64_t>(levelUnlocked.get())) {
        // With 5 levels open, winning level 4 gives 5 >= 5 and opens 6; winning level 2 again
        // gives 3 >= 5 and changes nothing.
        levelUnlocked.set(static_cast<uint32_t>(gLevel + 2));
    }
    // Winning the last level opens no level after it: there is none.
    const auto levelCount = static_cast<uint32_t>(LevelData::getList().size());
    if (levelUnlocked.get() > levelCount) {
        levelUnlocked.set(levelCount);
    }
    GameRecords::bLevelSaveDirty = true;
    return result;
}

RecordRules::GameRecord RecordRules::recordEndlessGame(bool won, float timeUsed) {
    GameSaveData& gameSaveData = GameRecords::gameSaveData;
    // Keeps the index inside the three-element arrays: a difficulty of 7 counts as 2.
    const int difficulty = std::clamp(gDifficulty, 0, 2);
    GameRecord result;
    result.timeUsed = timeUsed;
    result.previousBest = gameSaveData.bestTime[difficulty];
    if (won) {
        countOneMore(gameSaveData.wins[difficulty]);
        result.newBest = timeUsed < result.previousBest;
        if (result.newBest) {
            gameSaveData.bestTime[difficulty] = timeUsed;
        }
    }
    countOneMore(gameSaveData.games[difficulty]);
    GameRecords::bGameSaveDirty = true;
    return result;
}
