#pragma once

// The records kept between runs. Each struct's in-memory layout is also its
// stored form, byte for byte, little-endian; the static checks below pin it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Best time that stands for "no best time yet" (59:59).
inline constexpr float kNoBestTime = 3599.0f;

// One level record per challenge level at most, and as many levels unlocked.
inline constexpr int kMaxLevelRecords = 999;

// Settings and the endless-mode records, stored under "MmeufJ8".
struct GameSaveData {
    int32_t reserved = 0;     // read and written by nobody; kept as loaded
    uint8_t musicOn = 1;      // background music switch, 0 or 1
    uint8_t effectsOn = 1;    // sound effects switch, 0 or 1
    uint8_t padding[2] = {};  // unused
    float musicVolume = 0.8f;
    float effectsVolume = 0.8f;
    float bestTime[3] = {kNoBestTime, kNoBestTime, kNoBestTime};  // seconds, per difficulty
    int32_t wins[3] = {};                                         // per difficulty
    int32_t games[3] = {};  // games finished (won or lost), per difficulty
};

// One won challenge level; the list of them is stored under "nHufDx0".
struct LevelSaveData {
    uint8_t passed = 0;       // 1 once won; bestTime then holds the best time
    uint8_t padding[3] = {};  // not significant
    uint32_t level = 0;       // 0-based level index, the sort key
    float bestTime = 0.0f;    // seconds used to clear the level
};

// How endless boards are dealt, stored under "kF8wq2T". Both off by
// default: the mines are laid before the first dig, anywhere.
struct PlaySettings {
    uint8_t safeFirstDig = 0;  // 1: the mines are laid after the first dig, around it
    uint8_t noGuessing = 0;    // 1: and only on a board deduction clears from there
    uint8_t padding[2] = {};   // unused
};

static_assert(sizeof(float) == 4 && sizeof(int32_t) == 4);
static_assert(sizeof(GameSaveData) == 52 && std::is_trivially_copyable_v<GameSaveData>);
static_assert(offsetof(GameSaveData, musicOn) == 4 && offsetof(GameSaveData, effectsOn) == 5);
static_assert(offsetof(GameSaveData, musicVolume) == 8 && offsetof(GameSaveData, effectsVolume) == 12);
static_assert(offsetof(GameSaveData, bestTime) == 16 && offsetof(GameSaveData, wins) == 28);
static_assert(offsetof(GameSaveData, games) == 40);
static_assert(sizeof(PlaySettings) == 4 && std::is_trivially_copyable_v<PlaySettings>);
static_assert(sizeof(LevelSaveData) == 12 && std::is_trivially_copyable_v<LevelSaveData>);
static_assert(offsetof(LevelSaveData, level) == 4 && offsetof(LevelSaveData, bestTime) == 8);
// The layouts are the stored form only on a little-endian machine.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
