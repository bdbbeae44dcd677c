#pragma once

// Frame animations built from numbered sprite frames, cached by name.

#include "engine/animation.h"

class Animations {
public:
    // The animation cached under `name`, or a new one built from the frames
    // named by `format` (printf style, one int) from index `first` on:
    // missing leading frames up to `last` are skipped, then frames are taken
    // until the first missing one. It restores the sprite's earlier frame at
    // its end and lasts `duration` seconds in all. Null (and nothing cached)
    // when no frame exists.
    static engine::RefPtr<engine::Animation> getOrCreateAnimation(const char* name, const char* format,
                                                                  int first, int last, float duration);
};
