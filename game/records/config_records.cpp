// The rules that record a finished game.

#include <algorithm>

#include "minefield/board/level_data.h"
#include "records/config.h"

Config::GameRecord Config::recordChallengeGame(bool won, float timeLeft) {
    GameRecord result;
    auto record = findLevelData(gLevel);
    // A record whose passed flag is 0 counts as having no best time, so its stored time is not
    // compared.
    const bool hasBest = record != levelSaveData.end() && record->passed != 0;
    result.previousBest = hasBest ? record->bestTime : kNoBestTime;
    // With 20 for the level's seconds and 12.5 left, 60 - 12.5 gives 47.5 used.
    result.timeUsed = 3.0f * LevelData::getLevel(gLevel).seconds - timeLeft;
    if (!won) {
        return result;
    }
    // Strict, so equalling the old time is no new best.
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
        addLevelData(added);
    }
    // Winning level L opens level L + 1, so at least L + 2 levels are open.
    if (static_cast<int64_t>(gLevel) + 1 >= static_cast<int64_t>(levelUnlocked.get())) {
        // Winning level 4 with 5 open passes the test (5 >= 5) and opens 6; replaying level 2 does
        // not (3 < 5), so the count cannot shrink.
        levelUnlocked.set(static_cast<uint32_t>(gLevel + 2));
    }
    bLevelSaveDirty = true;
    return result;
}

Config::GameRecord Config::recordEndlessGame(bool won, float timeUsed) {
    // Keeps the index inside the three-element arrays.
    const int difficulty = std::clamp(gDifficulty, 0, 2);
    GameRecord result;
    result.timeUsed = timeUsed;
    // Taken before a win may overwrite it, since the result reports the time to beat.
    result.previousBest = gameSaveData.bestTime[difficulty];
    if (won) {
        ++gameSaveData.wins[difficulty];
        result.newBest = timeUsed < result.previousBest;
        if (result.newBest) {
            gameSaveData.bestTime[difficulty] = timeUsed;
        }
    }
    ++gameSaveData.games[difficulty];
    bGameSaveDirty = true;
    return result;
}
