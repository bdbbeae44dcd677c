#pragma once

// The background music, as the music switch of the settings allows.

class Music {
public:
    // With music on: resumes the music when the audio engine reports it
    // playing, else plays "sound/bgm.mp3" looped.
    static void playBackgroundMusic();
    // With music on: resumes the music.
    static void resumeBackgroundMusic();
    // Pauses the music when the audio engine reports it playing, whatever the
    // switch says.
    static void stopBackgroundMusic();
    // Forces both volumes to 0.8 in the settings and hands them to the audio
    // engine, and, when music is on, starts the music 1.2 s later on the
    // current stage's scheduler (one-shot key "delayPlayBGM"; nothing without
    // a stage). Once, at launch, after the records are loaded.
    static void startAfterLoading();
};
