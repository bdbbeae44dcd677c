// Config's background music, as the music switch allows.

#include "engine/audio.h"
#include "records/config.h"

void Config::playBackgroundMusic() {
    if (!gameSaveData.musicOn) {
        return;
    }
    engine::Audio& audio = engine::Audio::shared();
    // Music already reported as playing is resumed, so a repeated call does not start the track
    // over.
    if (audio.isBackgroundMusicPlaying()) {
        audio.resumeBackgroundMusic();
    } else {
        audio.playBackgroundMusic("sound/bgm.mp3", true);
    }
}

void Config::resumeBackgroundMusic() {
    if (gameSaveData.musicOn) {
        engine::Audio::shared().resumeBackgroundMusic();
    }
}

void Config::stopBackgroundMusic() {
    engine::Audio& audio = engine::Audio::shared();
    // Pausing, not stopping, lets resumeBackgroundMusic carry on with the same track later.
    if (audio.isBackgroundMusicPlaying()) {
        audio.pauseBackgroundMusic();
    }
}
