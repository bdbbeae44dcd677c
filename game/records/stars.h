#pragma once

// Stars of the level being played and of stored level records.

#include "board/level_data.h"
#include "records/save_data.h"

// Stars for a time on the level being played (gLevel).
int calcStar(float seconds);

// Stars of a stored record; see LevelData::calcStar.
int calcStar(const LevelSaveData& record);
