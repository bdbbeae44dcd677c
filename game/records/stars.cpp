#include "records/stars.h"

#include <algorithm>
#include <cstdint>

#include "records/current_game.h"

int calcStar(float seconds) {
    return LevelData::calcStar(seconds, LevelData::getLevel(gLevel));
}

int LevelData::calcStar(const LevelSaveData& record) {
    // A level number beyond the int range (a damaged record) clamps to the last level.
    const int index = static_cast<int>(std::min<uint32_t>(record.level, static_cast<uint32_t>(INT32_MAX)));
    return calcStar(record.bestTime, getLevel(index));
}

int calcStar(const LevelSaveData& record) {
    return LevelData::calcStar(record);
}
