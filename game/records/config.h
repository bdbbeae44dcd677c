#pragma once

#include <cstdint>

// The current game, shared by the screens, the board and the result dialog.
// Touched only on the main thread.
extern int32_t gLevel;       // challenge level, counted from 0
extern int32_t gDifficulty;  // endless difficulty: 0 easy, 1 medium, 2 hard

class Config {
public:
    static int32_t gameMode;  // 0 endless, 1 challenge
};
