#pragma once

// The records as a monkey sees them move: between two moments only finished
// games may change them, and only as the recording rules allow.

#include <cstdint>
#include <vector>

#include "records/save_data.h"

class GameScene;

namespace monkey {

struct RecordsSeen {
    GameSaveData game;
    std::vector<LevelSaveData> levels;
    uint32_t unlocked = 1;

    static RecordsSeen now();
};

// Adds a test failure for every rule the change from `before` to `after`
// breaks; `game` is the game screen showing (null for none), whose board
// tells whether a game that ended there was won. One gesture ends at most
// one game.
//  - Endless: games and wins per difficulty never fall, wins <= games, a win
//    is also a game, a best only falls and only with a win; a game that ended
//    on the screen counts as won exactly when its board is.
//  - Challenge: the unlocked count never falls and stays in 1 ... 999; a level
//    record, once there, stays passed and its best only falls; a new record
//    or unlocked level comes only with a won board on a level's screen,
//    which opens the next level; a level's screen never shows a locked level.
void expectRecordedLegally(const RecordsSeen& before, const RecordsSeen& after, GameScene* game);

}  // namespace monkey
