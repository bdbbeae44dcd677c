/*
 * Starts, resumes and pauses one looped track on the shared audio engine, reading the music switch
 * from GameRecords::gameSaveData at each start or resume. At launch the volumes are set first, and
 * the start itself is left to a delayed call of playBackgroundMusic.
 */
#include "media/music.h"

#include "engine/audio.h"
#include "engine/stage.h"
#include "records/game_records.h"

namespace {

constexpr float kStartVolume = 0.8f;
constexpr float kMusicStartDelay = 1.2f;  // seconds after loading

}  // namespace

void Music::playBackgroundMusic() {
    if (!GameRecords::gameSaveData.musicOn) {
        return;
    }
    engine::Audio& audio = engine::Audio::shared();
    if (audio.isBackgroundMusicPlaying()) {
        audio.resumeBackgroundMusic();
    } else {
        audio.playBackgroundMusic("sound/bgm.mp3", true);
    }
}

void Music::resumeBackgroundMusic() {
    if (GameRecords::gameSaveData.musicOn) {
        engine::Audio::shared().resumeBackgroundMusic();
    }
}

void Music::stopBackgroundMusic() {
    engine::Audio& audio = engine::Audio::shared();
    if (audio.isBackgroundMusicPlaying()) {
        audio.pauseBackgroundMusic();
    }
}

void Music::startAfterLoading() {
    GameSaveData& settings = GameRecords::gameSaveData;
    // Volumes loaded with the records are overwritten here, so calling this before loading would
    // let the stored values replace 0.8 in the settings.
    settings.musicVolume = kStartVolume;
    settings.effectsVolume = kStartVolume;
    engine::Audio::shared().setBackgroundMusicVolume(settings.musicVolume);
    engine::Audio::shared().setEffectsVolume(settings.effectsVolume);

    // Without a stage (a test of the records alone) there is no frame loop to start music in.
    engine::Stage* stage = engine::Stage::current();
    if (settings.musicOn && stage) {
        // playBackgroundMusic reads the switch again when the timer fires, so music switched off
        // during the 1.2 s wait does not start.
        stage->getScheduler().schedule([](float) { playBackgroundMusic(); }, &settings, 0.0f, 0,
                                       kMusicStartDelay, false, "delayPlayBGM");
    }
}
