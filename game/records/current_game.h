#pragma once

// The game being played, shared by the screens, the board and the result
// dialog; the screens set it before they make a game screen. Main thread only.

#include <cstdint>

extern int32_t gLevel;       // challenge level, counted from 0
extern int32_t gDifficulty;  // endless difficulty: 0 easy, 1 medium, 2 hard

class CurrentGame {
public:
    static int32_t gameMode;  // 0 endless, 1 challenge

    // The one way to ask which mode is being played.
    static bool isChallengeGame() { return gameMode != 0; }
};
