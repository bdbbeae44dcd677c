#pragma once

#include <cstdint>
#include <vector>

struct LevelSaveData;

// One challenge level: board size, mine count and par time.
struct sLevelData {
    int32_t cols;
    int32_t rows;
    int32_t mines;
    float seconds;  // par time in seconds; the count-down starts at three times it
};

// The challenge catalogue: 999 levels built from a fixed rule during static
// initialisation, sorted by par time, read-only afterwards. A level's 0-based
// index is also the seed of its board, and records are stored per index, so
// the order is a stored and shared format: every build must produce exactly
// the same list. All arithmetic is single precision, one rounding per
// operation, as the rule is written.
class LevelData {
public:
    // The whole catalogue (999 entries, last index 998).
    static const std::vector<sLevelData>& getList() { return _levelList; }

    // The level at index, clamped into 0 .. size - 1. The reference stays
    // valid for the life of the program.
    static const sLevelData& getLevel(int index);

    // Par time of a board: 0.18 s per mine-free cell plus a term that grows
    // with the mine count and with the density above 10 %. 0 for an empty area.
    static float calcSecond(int cols, int rows, int mines);

    // Appends one level per mine count from ceil(10 %) to ceil(25 %) of the
    // area for a cols x rows board; returns how many were appended.
    static int addLevel(std::vector<sLevelData>& list, int cols, int rows);

    // Square boards 8 .. 26 and 16 x 30, all sorted by par time ascending.
    static std::vector<sLevelData> createLevelList();

    // Stars for a time against a level's par time: 4 - ceil(seconds / par),
    // unclamped (0 s gives 4, beyond three times par gives 0 or less); 0 when
    // par is not positive.
    static int calcStar(float seconds, const sLevelData& level);

    // Stars of a stored record: its best time against the level it names.
    // Defined with the records (records/stars.cpp), which own the record's layout.
    static int calcStar(const LevelSaveData& record);

private:
    static const std::vector<sLevelData> _levelList;
};
