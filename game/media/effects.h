#pragma once

// Sound effects, as the effects switch of the settings allows.

class Effects {
public:
    // Plays a sound effect ("sound/btn.mp3") when effects are switched on,
    // from a short-lived detached worker, and returns at once. The switch is
    // read on the calling thread; with effects off no worker starts. The
    // game always passes loop false, pitch 1, pan 0, gain 1.
    static void playEffect(const char* name, bool loop, float pitch, float pan, float gain);
};
