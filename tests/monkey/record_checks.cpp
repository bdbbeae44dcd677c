/*
 * Compares two snapshots of the records and reports changes that play could not have made.
 * RecordsSeen::now copies the global records, and expectRecordedLegally hands a pair of copies to
 * one check for the endless counters and one for the challenge levels. Both checks also read the
 * current mode, difficulty, level and board, so they have to run before that state moves on.
 */
#include "record_checks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/config.h"
#include "game_screen/game_scene.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "records/current_game.h"
#include "screen_player.h"

namespace monkey {
namespace {

const LevelSaveData* findLevel(const std::vector<LevelSaveData>& levels, uint32_t level) {
    for (const LevelSaveData& record : levels) {
        if (record.level == level) {
            return &record;
        }
    }
    return nullptr;
}

void expectEndlessLegal(const GameSaveData& before, const GameSaveData& after, GameScene* game) {
    int ended = 0;
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE("difficulty " + std::to_string(d));
        const int games = after.games[d] - before.games[d];
        const int wins = after.wins[d] - before.wins[d];
        EXPECT_GE(games, 0);
        EXPECT_GE(wins, 0);
        EXPECT_LE(wins, games);
        EXPECT_LE(after.wins[d], after.games[d]);
        EXPECT_LE(after.bestTime[d], before.bestTime[d]);
        if (after.bestTime[d] != before.bestTime[d]) {
            EXPECT_EQ(wins, 1) << "a new best without a win";
        }
        ended += games;
        // The board can vouch for a result only if exactly one game ended and its endless screen
        // still shows at this difficulty; otherwise only the counters are compared.
        if (games == 1 && game && Config::gameMode == 0 && gDifficulty == d) {
            EXPECT_EQ(wins == 1, player::boardWon(*game->getZone()->getSheet()))
                << "the recorded result differs from the board";
        }
    }
    EXPECT_LE(ended, 1) << "endless games recorded by one gesture";
}

void expectChallengeLegal(const RecordsSeen& before, const RecordsSeen& after, GameScene* game) {
    EXPECT_GE(after.unlocked, before.unlocked);
    EXPECT_GE(after.unlocked, 1u);
    EXPECT_LE(after.unlocked, 999u);
    for (const LevelSaveData& old : before.levels) {
        const LevelSaveData* now = findLevel(after.levels, old.level);
        // The ASSERT leaves this helper alone, so a vanished level skips the remaining challenge
        // checks, while the endless ones have already run.
        ASSERT_NE(now, nullptr) << "the record of level " << old.level << " went";
        EXPECT_GE(now->passed, old.passed) << "level " << old.level;
        if (old.passed) {
            EXPECT_LE(now->bestTime, old.bestTime) << "level " << old.level;
        }
    }
    const bool levelScreen = game && Config::gameMode == 1;
    if (levelScreen) {
        // gLevel counts from zero and unlocked is a count: with 3 unlocked, levels 0 to 2 may be
        // played.
        EXPECT_LT(uint32_t(gLevel), std::max(after.unlocked, 1u)) << "a locked level is played";
    }
    const bool changed = after.unlocked != before.unlocked || after.levels.size() != before.levels.size();
    if (changed) {
        ASSERT_TRUE(levelScreen) << "levels opened away from a level's screen";
        EXPECT_TRUE(player::boardWon(*game->getZone()->getSheet())) << "levels opened without a win";
        // Winning level 4 with 5 unlocked gives max(5, 6) = 6; at level 998 the sum is 1000 and
        // the cap keeps 999.
        EXPECT_EQ(after.unlocked, std::min(std::max(before.unlocked, uint32_t(gLevel) + 2), 999u));
        const LevelSaveData* won = findLevel(after.levels, uint32_t(gLevel));
        ASSERT_NE(won, nullptr) << "level " << gLevel << " won without a record";
        EXPECT_EQ(won->passed, 1);
    }
}

}  // namespace

RecordsSeen RecordsSeen::now() {
    return {Config::gameSaveData, Config::levelSaveData, Config::levelUnlocked.get()};
}

void expectRecordedLegally(const RecordsSeen& before, const RecordsSeen& after, GameScene* game) {
    expectEndlessLegal(before.game, after.game, game);
    expectChallengeLegal(before, after, game);
}

}  // namespace monkey
