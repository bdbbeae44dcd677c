#pragma once

// Records as loaded, made ones the game itself could have written. The store
// may hold values no build of the game wrote (edited by hand, or left by a
// kill between two saves); the rules that update records rely on these
// repairs.

#include <vector>

#include "records/crypto_num.h"
#include "records/save_data.h"

// A best time below 0 or not a number reads as none; negative counts as 0,
// wins at most the games finished; a switch byte other than 0 reads as 1.
void repairGameSave(GameSaveData& data);

// Makes the level records and the unlocked count agree with how levels open,
// one at a time, by winning the one before:
// - records of levels past the catalogue go; of duplicates the best stays
//   (passed before not passed, then the shorter time);
// - every passed record proves its level won, so the count is at least one
//   past it; the count is clamped to 1 .. kMaxLevelRecords;
// - the list becomes the records of levels 0 .. n-1 in order, where the open
//   levels but the last have one each (a record without the passed flag where
//   none was stored) and not-passed records past the open levels go.
// Answers whether anything changed.
bool repairLevels(std::vector<LevelSaveData>& list, CryptoNum& unlocked);

// ++counter, stopping at the largest value instead of overflowing.
void countOneMore(int32_t& counter);
