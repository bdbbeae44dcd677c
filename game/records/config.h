#pragma once

// Config's data side: the current game, the settings and records kept between
// runs with the rules that update them, and the localised texts. Static data
// and functions only; everything here is touched on the main thread only
// (saves hand snapshots to workers, see records/save.h).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "records/crypto_num.h"
#include "records/load_texture_info.h"
#include "records/save_data.h"

namespace engine {
class Node;
}

// The current game, shared by the screens, the board and the result dialog.
extern int32_t gLevel;       // challenge level, counted from 0
extern int32_t gDifficulty;  // endless difficulty: 0 easy, 1 medium, 2 hard

// Settings-store keys of the three records.
inline constexpr const char* kGameSaveKey = "MmeufJ8";       // GameSaveData
inline constexpr const char* kLevelSaveKey = "nHufDx0";      // the LevelSaveData list
inline constexpr const char* kLevelUnlockedKey = "p3Dt0Qb";  // CryptoNum

class Config {
public:
    static int32_t gameMode;  // 0 endless, 1 challenge

    // --- Records ------------------------------------------------------------

    static GameSaveData gameSaveData;
    // One record per won level, sorted by level; the record of level L is the
    // L-th element, because levels are unlocked one at a time.
    static std::vector<LevelSaveData> levelSaveData;
    // Number of levels open to play (1 on a first start).
    static CryptoNum levelUnlocked;
    // Whoever changes a record sets its flag; saveData() saves and clears it.
    static bool bGameSaveDirty;   // gameSaveData
    static bool bLevelSaveDirty;  // levelSaveData and levelUnlocked

    // Loads the three records (a record that fails to load keeps its initial
    // values), repairs negative counts and best times, forces both volumes to
    // 0.8 and hands them to the audio engine, and, when music is on, starts
    // the music 1.2 s later on the current stage's scheduler (one-shot key
    // "delayPlayBGM"; nothing without a stage). Once, at launch.
    static void loadData();
    // Starts the saves of the dirty records and clears their flags.
    static void saveData();

    // The record of `level`, or levelSaveData.end() when there is none; levels
    // outside 0 .. size-1 answer end() without searching.
    static std::vector<LevelSaveData>::iterator findLevelData(int level);
    // Overwrites the passed flag and best time of the record of the same
    // level, or appends the record and sorts the list by level.
    static void addLevelData(const LevelSaveData& record);

    // What the result dialog shows about a finished game.
    struct GameRecord {
        float timeUsed = 0.0f;      // seconds the game took
        float previousBest = 0.0f;  // best time before this game (kNoBestTime: none)
        bool newBest = false;       // won in strictly less than previousBest
    };
    // Challenge game on level gLevel; `timeLeft` is what the count-down showed
    // at the end. A win stores the level record, opens the next level and
    // sets bLevelSaveDirty; a loss changes nothing.
    static GameRecord recordChallengeGame(bool won, float timeLeft);
    // Endless game of difficulty gDifficulty that took `timeUsed` seconds.
    // Counts the finished game (and a win, and a new best) and sets
    // bGameSaveDirty.
    static GameRecord recordEndlessGame(bool won, float timeUsed);

    // --- Texts ----------------------------------------------------------

    using TextTable = std::map<std::string, std::string>;
    // Every text table by language code (0 English, 1 Chinese, 8 Korean,
    // 9 Japanese), built before main.
    static std::map<int32_t, TextTable> _rc;
    // The current language's table inside _rc.
    static TextTable* rc;

    // Makes the device language's table current (English when the language
    // has none, or when no application is running).
    static void checkLanguage();
    static void checkLanguage(int languageCode);
    // The current language's text for `key`; a key the table lacks reads as
    // the empty text and is added to the table as such. The reference stays
    // valid for the whole run.
    static const std::string& getText(const std::string& key);

    // --- Media (config_media.cpp) ---------------------------------------

    // Plays a sound effect ("sound/btn.mp3") when effects are switched on,
    // from a short-lived detached worker, and returns at once. The switch is
    // read on the calling thread; with effects off no worker starts. The
    // game always passes loop false, pitch 1, pan 0, gain 1.
    static void playEffect(const char* name, bool loop, float pitch, float pan, float gain);
    // The animation cached under `name`, or a new one built from the frames
    // named by `format` (printf style, one int) from index `first` on:
    // missing leading frames up to `last` are skipped, then frames are taken
    // until the first missing one. It restores the sprite's earlier frame at
    // its end and lasts `duration` seconds in all. Null (and nothing cached)
    // when no frame exists.
    static engine::RefPtr<engine::Animation> getOrCreateAnimation(const char* name, const char* format,
                                                                  int first, int last, float duration);
    // Shakes `node` around its current position: after `delay` seconds, moves
    // of `step` seconds (at least 0.016) to random points whose distance
    // slides from `startAmplitude` to `endAmplitude` points over `duration`,
    // then back to where it was. Draws from lrand48.
    static void shakeNode(engine::Node* node, float duration, float step, float delay, float startAmplitude,
                          float endAmplitude);

    // --- Textures, music and screen helpers (config_textures.cpp,
    // config_music.cpp, config_screen_helpers.cpp) ----------------------------

    // The seven atlases "plist/kelv1_atlas_0" ... "_6", none loaded, in
    // loading order. Entries live for the whole run (loads keep pointers to
    // them), so the list must not grow once loading has started.
    static std::vector<LoadTextureInfo> textureList;
    // Starts loading `info`'s image in the background. On the main thread,
    // when it is in: the frames of its frame list are added (unless it is a
    // plain image) and the texture cache lets go of the image, the loaded
    // flag is set, and "CE_TEXTURE_LOADED" is dispatched, once per atlas,
    // also when the image could not be loaded.
    static void loadTexture(LoadTextureInfo& info);
    // loadTexture for every entry of textureList, in order.
    static void loadAllTexture();
    // Every entry of textureList loaded (true for an empty list).
    static bool isAllTextureLoaded();

    // With music on: resumes the music when the audio engine reports it
    // playing, else plays "sound/bgm.mp3" looped.
    static void playBackgroundMusic();
    // With music on: resumes the music.
    static void resumeBackgroundMusic();
    // Pauses the music when the audio engine reports it playing, whatever the
    // switch says.
    static void stopBackgroundMusic();

    // Fades the screen in: a black sprite over the visible area, named
    // "transition_fade_in", drawn above everything (global z 10000), fading
    // out in 0.3 s and then removing itself. Does nothing while `node`
    // already has one.
    static void showTransition(engine::Node* node);
    // Gives every button below (and including) `node` a touch handler that
    // plays "sound/btn.mp3" when a touch ends inside it, replacing the
    // button's earlier touch handler; click handlers stay.
    static void addEffectToBtn(engine::Node* node);
    // Calls `callback` on `node` and then, depth first, on every descendant:
    // parents before children, children in drawing order. Children the
    // callback adds are visited too.
    static void visitNode(engine::Node* node, const std::function<void(engine::Node*)>& callback);
};
