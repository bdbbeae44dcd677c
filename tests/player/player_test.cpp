// The automated player: its rules on small boards, then whole games played
// through the real game screen, endless and challenge, with the records
// checked after every game and the stored records after an orderly end.
//
// Short by default; KELVARA_PLAYER_GAMES (games per difficulty) and
// KELVARA_PLAYER_LEVELS (challenge levels from the first) make it a long run,
// and KELVARA_PLAYER_SEED another deal.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "board/level_data.h"
#include "deducer.h"
#include "dialogs/win_msg_box.h"
#include "dialogs/yes_or_no_msg_box.h"
#include "engine/random.h"
#include "game_screen/game_scene.h"
#include "minefield/game_cell.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "records/current_game.h"
#include "records/stars.h"
#include "screen_player.h"
#include "screens/app_delegate.h"
#include "support/dialog_fixture.h"
#include "support/process_memory.h"

namespace {

using player::Move;
using player::SeenCell;
using player::View;

// A view written top row first: '#' closed, 'F' flag, '0'...'8' opened.
View viewOf(const std::vector<std::string>& rows, int mines) {
    View view{int(rows.front().size()), int(rows.size()), mines, {}};
    view.cells.resize(size_t(view.cols * view.rows));
    for (int r = 0; r < view.rows; ++r) {
        for (int x = 0; x < view.cols; ++x) {
            const char c = rows[size_t(r)][size_t(x)];
            SeenCell& cell = view.cells[size_t((view.rows - 1 - r) * view.cols + x)];
            cell.kind = c == '#' ? SeenCell::CLOSED : c == 'F' ? SeenCell::FLAG : SeenCell::OPEN;
            cell.number = c >= '0' && c <= '8' ? c - '0' : 0;
        }
    }
    return view;
}

// Moves as "D x,y" / "F x,y" / "C x,y", sorted.
std::vector<std::string> describe(const std::vector<Move>& moves) {
    std::vector<std::string> out;
    for (const Move& m : moves) {
        const char kind = m.kind == Move::DIG ? 'D' : m.kind == Move::FLAG ? 'F' : 'C';
        out.push_back(std::string(1, kind) + " " + std::to_string(m.cell.x) + "," + std::to_string(m.cell.y));
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct RuleCase {
    const char* name;
    std::vector<std::string> rows;
    int mines;
    std::vector<std::string> moves;
};

TEST(PlayerRules, FindWhatFollowsForCertainAndNothingElse) {
    const RuleCase cases[] = {
        {"a 1 with one closed neighbour flags it", {"1#", "11"}, 1, {"F 1,1"}},
        {"a number whose flags are found chords", {"1F#", "111"}, 2, {"C 1,0", "C 2,0"}},
        {"the 1-2 pair: the 2's own cell is a mine, the 1's own safe",
         {"###", "121", "000"},
         2,
         {"F 0,2", "F 2,2"}},  // 1-2-1 against a wall
        {"a 1 inside a 1 frees the larger's own cells", {"####", "11##"}, 3, {"D 2,0", "D 2,1"}},
        {"nothing follows from a lone 1 among three", {"###", "#1#", "###"}, 1, {}},
        {"no mines left: every closed cell is safe", {"F#", "##"}, 1, {"D 0,0", "D 1,0", "D 1,1"}},
        {"as many mines left as closed cells: all mines", {"F#", "##"}, 4, {"F 0,0", "F 1,0", "F 1,1"}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(player::deduce(viewOf(c.rows, c.mines))), c.moves);
    }
}

TEST(PlayerRules, GuessesTheLowestRiskCell) {
    // The 1's eight neighbours share its mine (1/8 each); any closed cell
    // holds 2/19 on average: a cell away from it, and of those a corner,
    // which has the fewest closed neighbours.
    const View view = viewOf({"#####", "#####", "##1##", "#####"}, 2);
    std::mt19937 random(1);
    const Move guess = player::safestGuess(view, random);
    EXPECT_TRUE(guess.guess);
    EXPECT_EQ(view.at(guess.cell.x, guess.cell.y).kind, SeenCell::CLOSED);
    EXPECT_TRUE((guess.cell.x == 0 || guess.cell.x == 4) && (guess.cell.y == 0 || guess.cell.y == 3))
        << guess.cell.x << ", " << guess.cell.y;
}

int fromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

class PlayerGames : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        seed = uint32_t(fromEnvironment("KELVARA_PLAYER_SEED", 7));
        srand48(long(seed));
        engine::seedRandom(seed);
        random.seed(seed);
    }
    void TearDown() override {
        Config::gameMode = 0;
        gLevel = gDifficulty = 0;
        DialogTest::TearDown();
    }

    // A game screen pushed on the one base screen (made by the first call),
    // as the menu pushes it: a base screen per game screen would pile up
    // under them through a soak.
    GameScene* play(int mode, int n) {
        Config::gameMode = mode;
        if (harness.stage().getSceneCount() == 0) {
            runBaseScreen();
        }
        engine::Scene* scene = harness.runScene(GameScene::createScene(n));
        return dynamic_cast<GameScene*>(scene->getChildren().front().get());
    }

    static int litStars(WinMsgBox* box) {
        int lit = 0;
        for (int i = 1; i <= 3; ++i) {
            engine::Sprite* star = box->getStar(i, false);
            lit += star && star->isVisible() &&
                           star->getSpriteFrame() ==
                               engine::FrameCache::shared().getSpriteFrameByName("kelv1_star0_0.png")
                       ? 1
                       : 0;
        }
        return lit;
    }

    // The stored records equal those in memory once the program has ended
    // in order.
    void expectStoredRecordsAsInMemory() {
        ASSERT_TRUE(AppDelegate::finish());
        GameSaveData game;
        if (Save::loadData(&game, kGameSaveKey)) {
            EXPECT_EQ(std::memcmp(&game, &Config::gameSaveData, sizeof game), 0);
        } else {
            // Nothing stored: nothing played in the endless mode.
            for (int d = 0; d < 3; ++d) {
                EXPECT_EQ(Config::gameSaveData.games[d], 0);
            }
        }
        std::vector<LevelSaveData> levels;
        if (!Config::levelSaveData.empty()) {
            ASSERT_TRUE(Save::loadData(levels, kLevelSaveKey));
        }
        ASSERT_EQ(levels.size(), Config::levelSaveData.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].level, Config::levelSaveData[i].level);
            EXPECT_EQ(levels[i].passed, Config::levelSaveData[i].passed);
            EXPECT_EQ(levels[i].bestTime, Config::levelSaveData[i].bestTime);
        }
        CryptoNum unlocked;
        if (Config::levelUnlocked.get() > 1) {
            ASSERT_TRUE(Save::loadData(&unlocked, kLevelUnlockedKey));
        }
        EXPECT_EQ(unlocked.get(), Config::levelUnlocked.get());
    }

    void report(const char* what, int won, int played, int guesses) {
        std::printf("player: %s: %d of %d won (%.1f %%), %.2f guesses a game, seed %u\n", what, won, played,
                    played ? 100.0 * won / played : 0.0, played ? double(guesses) / played : 0.0, seed);
    }

    // Plays one endless game of `difficulty` on `game` and checks what it
    // recorded, then starts the next one with the result dialog's again
    // button. True when the board was won.
    bool playEndless(GameScene* game, int difficulty, int& guesses) {
        const GameSaveData before = Config::gameSaveData;
        WinMsgBox* result = player.play(game, guesses);
        if (!result) {
            ADD_FAILURE() << "no result dialog";
            return false;
        }
        const bool win = player::boardWon(*game->getZone()->getSheet());
        const GameSaveData& after = Config::gameSaveData;
        for (int d = 0; d < 3; ++d) {
            const bool played = d == difficulty;
            EXPECT_EQ(after.games[d], before.games[d] + (played ? 1 : 0));
            EXPECT_EQ(after.wins[d], before.wins[d] + (played && win ? 1 : 0));
            EXPECT_LE(after.wins[d], after.games[d]);
            if (played && win) {
                EXPECT_LE(after.bestTime[d], before.bestTime[d]);
            } else {
                EXPECT_EQ(after.bestTime[d], before.bestTime[d]);
            }
        }
        player.tapNode(result->getAgainButton(), 0.5);
        EXPECT_TRUE(result->isClosed());
        return win;
    }

    // Leaves the game screen through the return button and its question.
    void leave(GameScene* game) {
        player.tapNode(game->getReturnBtn(), 1.0);
        auto* question = dynamic_cast<YesOrNoMsgBox*>(game->getMsgBoxByName("ExitMsgBox"));
        ASSERT_NE(question, nullptr);
        ASSERT_FALSE(question->isClosed());
        player.tapNode(question->getYesButton(), 1.5);
        engine::Scene* running = harness.stage().getRunningScene();
        ASSERT_TRUE(running && !running->getChildren().empty() &&
                    !dynamic_cast<GameScene*>(running->getChildren().front().get()))
            << "still on the game screen";
    }

    static constexpr const char* kNames[] = {"easy", "medium", "hard"};
    uint32_t seed = 7;
    std::mt19937 random;
    player::ScreenPlayer player{harness, random};
    AppDelegate app;
};

TEST_F(PlayerGames, EndlessGamesOfEveryDifficultyKeepTheRecordingRules) {
    const int games = fromEnvironment("KELVARA_PLAYER_GAMES", 4);
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        GameScene* game = play(0, difficulty);
        ASSERT_NE(game, nullptr);
        int won = 0;
        int guesses = 0;
        for (int g = 0; g < games; ++g) {
            SCOPED_TRACE(std::string(kNames[difficulty]) + " game " + std::to_string(g) + ", seed " +
                         std::to_string(seed));
            if (g % 4 == 3) {  // away and back at the start of a game
                app.applicationDidEnterBackground();
                harness.advance(0.1);
                app.applicationWillEnterForeground();
                EXPECT_FALSE(Config::bGameSaveDirty);
            }
            if (g % 4 == 1) {  // the desktop window zoomed to the next size, the game's shape kept
                static constexpr engine::Size kWindows[] = {{540, 960}, {720, 1280}, {361, 642}, {360, 640}};
                harness.stage().setFrameSize(kWindows[size_t(g / 4 + difficulty) % std::size(kWindows)]);
                harness.step();
            }
            won += playEndless(game, difficulty, guesses) ? 1 : 0;
            if (HasFailure()) {
                return;
            }
        }
        report(kNames[difficulty], won, games, guesses);
        leave(game);
    }
    expectStoredRecordsAsInMemory();
}

// The long run of scripts/soak.sh: KELVARA_SOAK_GAMES endless games, ten of
// each difficulty in turn on a new screen, with games per second and the
// resident memory every 100 games.
TEST_F(PlayerGames, Soak) {
    const int games = fromEnvironment("KELVARA_SOAK_GAMES", 0);
    if (games <= 0) {
        GTEST_SKIP() << "set KELVARA_SOAK_GAMES";
    }
    const auto start = std::chrono::steady_clock::now();
    int won[3] = {};
    int played[3] = {};
    int guesses[3] = {};
    GameScene* game = nullptr;
    for (int g = 0; g < games; ++g) {
        const int difficulty = (g / 10) % 3;
        if (g % 10 == 0) {
            if (game) {
                leave(game);
            }
            game = play(0, difficulty);
            ASSERT_NE(game, nullptr);
        }
        SCOPED_TRACE("game " + std::to_string(g) + ", seed " + std::to_string(seed));
        won[difficulty] += playEndless(game, difficulty, guesses[difficulty]) ? 1 : 0;
        ++played[difficulty];
        ASSERT_FALSE(HasFailure());
        if ((g + 1) % 100 == 0 || g + 1 == games) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("soak: %d games, %.1f games/s, rss %ld kB, peak rss %ld kB\n", g + 1,
                        (g + 1) / seconds, processMemoryKb("VmRSS:"), processMemoryKb("VmHWM:"));
            std::fflush(stdout);
        }
    }
    for (int d = 0; d < 3; ++d) {
        report(kNames[d], won[d], played[d], guesses[d]);
    }
    leave(game);
    expectStoredRecordsAsInMemory();
}

// Someone else's input before the player's turn: a question open over the
// board, then every cell flagged (nothing left to guess). The turn makes no
// move and ends (it used to tap through the dialog, and to divide by the
// number of closed cells).
TEST_F(PlayerGames, ATurnOnABoardItCannotPlayMakesNoMove) {
    GameScene* game = play(0, 0);
    ASSERT_NE(game, nullptr);
    player.fitBoard(game);
    auto count = [&](SeenCell::Kind kind) {
        const View view = player.see(game);
        return std::count_if(view.cells.begin(), view.cells.end(),
                             [&](const SeenCell& c) { return c.kind == kind; });
    };
    const auto cells = count(SeenCell::CLOSED);
    int guesses = 0;

    player.tapNode(game->getRestartBtn(), 1.0);
    ASSERT_TRUE(game->hasOpenMsgBox());
    player.playTurns(game, 3, guesses);
    EXPECT_EQ(count(SeenCell::CLOSED), cells);
    EXPECT_TRUE(game->hasOpenMsgBox());
    harness.key(engine::KeyCode::Back);
    harness.advance(1.0);
    ASSERT_FALSE(game->hasOpenMsgBox());

    GameSheet* sheet = game->getZone()->getSheet();
    for (GameCell* cell : sheet->getCellList()) {
        harness.rightClick(player::centreOf(cell));
    }
    harness.advance(1.0);
    ASSERT_EQ(count(SeenCell::FLAG), cells);
    player.playTurns(game, 3, guesses);
    EXPECT_EQ(count(SeenCell::FLAG), cells);
    EXPECT_EQ(guesses, 0);
    EXPECT_FALSE(sheet->isGameOver());
}

TEST_F(PlayerGames, ChallengeLevelsFromTheFirstKeepTheRecordingRules) {
    // Each level is played until won, as the map allows no other way on; the
    // win rate counts first attempts.
    const int levels = fromEnvironment("KELVARA_PLAYER_LEVELS", 8);
    constexpr int kAttempts = 400;
    GameScene* game = play(1, 0);
    ASSERT_NE(game, nullptr);
    int firstWon = 0;
    int guesses = 0;
    for (int level = 0; level < levels; ++level) {
        for (int attempt = 0;; ++attempt) {
            SCOPED_TRACE("level " + std::to_string(level) + " attempt " + std::to_string(attempt) +
                         ", seed " + std::to_string(seed));
            ASSERT_LT(attempt, kAttempts);
            ASSERT_EQ(gLevel, level);
            const std::vector<LevelSaveData> before = Config::levelSaveData;
            const uint32_t unlockedBefore = Config::levelUnlocked.get();
            WinMsgBox* result = player.play(game, guesses, attempt > 0);
            ASSERT_NE(result, nullptr) << "no result dialog";
            const bool win = player::boardWon(*game->getZone()->getSheet());
            const uint32_t unlocked = Config::levelUnlocked.get();
            EXPECT_GE(unlocked, unlockedBefore);
            EXPECT_LE(unlocked, 999u);
            if (!win) {
                ASSERT_EQ(Config::levelSaveData.size(), before.size());
                for (size_t i = 0; i < before.size(); ++i) {
                    EXPECT_EQ(std::memcmp(&before[i], &Config::levelSaveData[i], sizeof before[i]), 0);
                }
                EXPECT_EQ(unlocked, unlockedBefore);
                player.tapNode(result->getAgainButton(), 0.5);
                continue;
            }
            firstWon += attempt == 0 ? 1 : 0;
            auto record = Config::findLevelData(level);
            ASSERT_NE(record, Config::levelSaveData.end());
            EXPECT_EQ(record->passed, 1);
            EXPECT_EQ(unlocked, uint32_t(level + 2));
            // The first win of a level: the record is this game's, and so are the stars shown.
            EXPECT_EQ(litStars(result), std::clamp(calcStar(*record), 0, 3));
            EXPECT_GE(calcStar(*record), 1);
            player.tapNode(result->getAgainButton(), 0.5);  // "next"
            break;
        }
        if (HasFailure()) {
            return;
        }
    }
    report("challenge levels (first attempts)", firstWon, levels, guesses);
    expectStoredRecordsAsInMemory();
}

}  // namespace
