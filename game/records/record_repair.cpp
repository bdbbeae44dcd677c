#include "records/record_repair.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// True when `a` holds a better record of its level than `b`.
bool better(const LevelSaveData& a, const LevelSaveData& b) {
    if ((a.passed != 0) != (b.passed != 0)) {
        return a.passed != 0;
    }
    // A time that is not a number loses to any other.
    return a.passed != 0 && (a.bestTime < b.bestTime || (std::isnan(b.bestTime) && !std::isnan(a.bestTime)));
}

}  // namespace

void repairGameSave(GameSaveData& data) {
    for (int i = 0; i < 3; ++i) {
        // A NaN best time could never be beaten; it reads as "none" like a negative one.
        if (!(data.bestTime[i] >= 0.0f)) {
            data.bestTime[i] = kNoBestTime;
        }
        data.games[i] = std::max(data.games[i], 0);
        // Every win is a finished game.
        data.wins[i] = std::clamp(data.wins[i], 0, data.games[i]);
    }
    // The switches are tested against 0 in some places and 1 in others.
    data.musicOn = data.musicOn != 0 ? 1 : 0;
    data.effectsOn = data.effectsOn != 0 ? 1 : 0;
}

bool repairLevels(std::vector<LevelSaveData>& list, CryptoNum& unlocked) {
    std::vector<std::optional<LevelSaveData>> byLevel(kMaxLevelRecords);
    int highestPassed = -1;
    for (const LevelSaveData& record : list) {
        // This check also keeps the level a valid index into byLevel.
        if (record.level >= static_cast<uint32_t>(kMaxLevelRecords)) {
            continue;
        }
        std::optional<LevelSaveData>& slot = byLevel[record.level];
        // On a tie the record met first stays.
        if (!slot || better(record, *slot)) {
            slot = record;
        }
        if (record.passed != 0) {
            highestPassed = std::max(highestPassed, static_cast<int>(record.level));
        }
    }
    const auto count = static_cast<int64_t>(unlocked.get());
    // With count 3 and level 4 the highest passed, open is max(3, 6) = 6 and length max(5, 5) = 5.
    // With nothing passed, -1 + 2 still opens one level.
    const auto open = static_cast<int>(
        std::clamp<int64_t>(std::max<int64_t>(count, highestPassed + 2), 1, kMaxLevelRecords));
    // The second operand matters at the top: passing level 998 gives open 999 after the clamp, yet
    // 999 records are needed.
    const int length = std::max(open - 1, highestPassed + 1);

    std::vector<LevelSaveData> repaired(static_cast<std::size_t>(length));
    for (int level = 0; level < length; ++level) {
        LevelSaveData& record = repaired[static_cast<std::size_t>(level)];
        if (byLevel[static_cast<std::size_t>(level)]) {
            record = *byLevel[static_cast<std::size_t>(level)];
        } else {
            record.level = static_cast<uint32_t>(level);
        }
    }
    // The sizes are compared first, so memcmp never reads past the shorter list.
    bool changed = repaired.size() != list.size() ||
                   (!list.empty() &&
                    std::memcmp(repaired.data(), list.data(), list.size() * sizeof(LevelSaveData)) != 0);
    list = std::move(repaired);
    if (open != count) {
        unlocked.set(static_cast<uint32_t>(open));
        changed = true;
    }
    return changed;
}

// Incrementing a signed counter at its maximum would be undefined behaviour.
void countOneMore(int32_t& counter) {
    if (counter < std::numeric_limits<int32_t>::max()) {
        ++counter;
    }
}
