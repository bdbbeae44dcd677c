#pragma once

// The rules that record a finished game in the records. Main thread only.

class RecordRules {
public:
    // What the result dialog shows about a finished game.
    struct GameRecord {
        float timeUsed = 0.0f;      // seconds the game took
        float previousBest = 0.0f;  // best time before this game (kNoBestTime: none)
        bool newBest = false;       // won in strictly less than previousBest
    };
    // Challenge game on level gLevel; `timeLeft` is what the count-down showed
    // at the end. A win stores the level record, opens the next level (never
    // more levels than the catalogue holds) and sets bLevelSaveDirty; a loss
    // changes nothing.
    static GameRecord recordChallengeGame(bool won, float timeLeft);
    // Endless game of difficulty gDifficulty that took `timeUsed` seconds.
    // Counts the finished game (and a win, and a new best) and sets
    // bGameSaveDirty.
    static GameRecord recordEndlessGame(bool won, float timeUsed);
};
