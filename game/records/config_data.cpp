// Config's records: loading with repairs, saving through the dirty flags, and
// the level-record lookups.

#include <algorithm>

#include "engine/audio.h"
#include "engine/stage.h"
#include "records/config.h"
#include "records/save.h"

GameSaveData Config::gameSaveData;
std::vector<LevelSaveData> Config::levelSaveData;
CryptoNum Config::levelUnlocked;
bool Config::bGameSaveDirty = false;
bool Config::bLevelSaveDirty = false;

namespace {

constexpr float kStartVolume = 0.8f;
constexpr float kMusicStartDelay = 1.2f;  // seconds after loading

// Works in place on each of the three difficulties, so recordEndlessGame can compare and count
// without checking the stored numbers again.
void repair(GameSaveData& data) {
    for (int i = 0; i < 3; ++i) {
        // A NaN best time could never be beaten; it reads as "none" like a negative one.
        if (!(data.bestTime[i] >= 0.0f)) {
            data.bestTime[i] = kNoBestTime;
        }
        data.wins[i] = std::max(data.wins[i], 0);
        data.games[i] = std::max(data.games[i], 0);
    }
}

}  // namespace

void Config::loadData() {
    Save::loadData(&gameSaveData, kGameSaveKey);
    Save::loadData(levelSaveData, kLevelSaveKey);
    Save::loadData(&levelUnlocked, kLevelUnlockedKey);
    repair(gameSaveData);

    // Set after loading on purpose: the stored volumes are overwritten, whatever they were.
    gameSaveData.musicVolume = kStartVolume;
    gameSaveData.effectsVolume = kStartVolume;
    engine::Audio::shared().setBackgroundMusicVolume(gameSaveData.musicVolume);
    engine::Audio::shared().setEffectsVolume(gameSaveData.effectsVolume);

    // Without a stage (a test of the records alone) there is no frame loop to start music in.
    engine::Stage* stage = engine::Stage::current();
    if (gameSaveData.musicOn && stage) {
        // The static record serves as the schedule's target, so the target outlives any stage.
        // playBackgroundMusic reads the music switch again when it fires, so switching music off
        // within the 1.2 s keeps it silent.
        stage->getScheduler().schedule([](float) { playBackgroundMusic(); }, &gameSaveData, 0.0f, 0,
                                       kMusicStartDelay, false, "delayPlayBGM");
    }
}

void Config::saveData() {
    if (bGameSaveDirty) {
        Save::saveData(&gameSaveData, kGameSaveKey);
        bGameSaveDirty = false;
    }
    // One flag covers two stored records, because a win can change both the list and the number of
    // open levels.
    if (bLevelSaveDirty) {
        Save::saveData(levelSaveData, kLevelSaveKey);
        Save::saveData(&levelUnlocked, kLevelUnlockedKey);
        bLevelSaveDirty = false;
    }
}

std::vector<LevelSaveData>::iterator Config::findLevelData(int level) {
    // Relies on level L sitting at index L: a level at or past the size cannot have a record.
    if (level < 0 || static_cast<std::size_t>(level) >= levelSaveData.size()) {
        return levelSaveData.end();
    }
    const auto wanted = static_cast<uint32_t>(level);
    auto first = levelSaveData.begin();
    auto last = levelSaveData.end();
    // Binary search over the half-open range first to last, which needs the list sorted. With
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

void Config::addLevelData(const LevelSaveData& record) {
    auto found = findLevelData(static_cast<int>(record.level));
    if (found != levelSaveData.end()) {
        // Overwrites even a faster stored time; comparing times is the caller's job.
        found->passed = record.passed;
        found->bestTime = record.bestTime;
        return;
    }
    // Appending may move the elements, so iterators obtained earlier from findLevelData must not
    // be used afterwards.
    levelSaveData.push_back(record);
    std::stable_sort(levelSaveData.begin(), levelSaveData.end(),
                     [](const LevelSaveData& a, const LevelSaveData& b) { return a.level < b.level; });
}
