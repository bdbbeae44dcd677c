// The game screen played as a player would: its head bar in both modes, the
// clamps of its creation, finished games recorded and shown, the flows after
// the result, the count-down beep, the back key and the saving of each game.

#include "game_screen/game_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/level_data.h"
#include "dialogs/win_msg_box.h"
#include "dialogs/yes_or_no_msg_box.h"
#include "engine/frame_cache.h"
#include "engine/stage.h"
#include "game_screen/emoji_head.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "support/dialog_fixture.h"
#include "support/recording_host.h"

namespace {

// Plays GameScene with simulated taps, keys and time, then checks the board, the records, the
// result dialog and the sounds. play() must come first, since it fills the `game` pointer that the
// other helpers read. win() and lose() end a game through the sheet itself; the result dialog then
// opens when finishAnimation() has run the animation out, or sooner if a touch on the board cuts
// it short. Mode, level and difficulty are globals that outlive a screen, so TearDown puts them
// back to zero.
class GameSceneTest : public DialogTest {
protected:
    void TearDown() override {
        Config::gameMode = 0;
        gLevel = gDifficulty = 0;
        DialogTest::TearDown();
    }

    // A base screen with the game screen pushed on top of it, as the menus do.
    GameScene* play(int mode, int n) {
        // The mode has to be set before the scene is created: it decides whether n is taken as a
        // level (mode 1) or as a difficulty (mode 0).
        Config::gameMode = mode;
        runBaseScreen();
        engine::Scene* scene = harness.runScene(GameScene::createScene(n));
        // The GameScene is the first child of the scene that runs, so tests compare the running
        // scene with game->getParent() to see whether the game is still on screen.
        game = dynamic_cast<GameScene*>(scene->getChildren().front().get());
        return game;
    }

    GameSheet* sheet() const { return game->getZone()->getSheet(); }
    bool isMine(int x, int y) const { return sheet()->getData().isMine(x, y); }
    // Returns a copy, so a board noted before a replay can be compared with the one dealt after
    // it.
    std::vector<int> mineMap() const {
        const auto& map = sheet()->getData()._mineMap;
        return {map.begin(), map.end()};
    }
    // Opens every mine-free cell, as a player's taps end: the game is won.
    void win() {
        for (int y = 0; y < sheet()->getRows(); ++y) {
            for (int x = 0; x < sheet()->getCols(); ++x) {
                if (!isMine(x, y)) {
                    sheet()->openCell(x, y);
                }
            }
        }
        // A fatal assertion returns from this helper only; the calling test goes on.
        ASSERT_TRUE(sheet()->checkWin());
    }
    // Digs up the first mine.
    void lose() {
        for (int y = 0; y < sheet()->getRows(); ++y) {
            for (int x = 0; x < sheet()->getCols(); ++x) {
                // Flagged mines are skipped, as only a cell in the NORMAL state is picked. The dig
                // goes through the touch handler, not openCell, so it takes the path of a tap.
                if (isMine(x, y) && sheet()->getCell(x, y)->getState() == GameCell::NORMAL) {
                    sheet()->touchCellEndInDigMode(x, y);
                    return;
                }
            }
        }
        FAIL() << "no mine left to dig";
    }
    // Lets the end animation run out.
    void finishAnimation() { harness.advance(8); }

    // The cast yields null if there is no such box, which is why tests assert result() before they
    // use it.
    WinMsgBox* result() const { return dynamic_cast<WinMsgBox*>(game->getMsgBoxByName("WinMsgBox")); }
    std::string stars() const { return resultStars(result()); }
    std::string rowValue(float y) const { return resultValue(result(), y); }
    // Levels 0 ... level - 1 won (in 1 s each), so `level` is the next one open.
    static void unlockUpTo(int level) {
        for (int i = 0; i < level; ++i) {
            LevelSaveData record;
            record.passed = 1;
            record.level = uint32_t(i);
            record.bestTime = 1;
            Config::levelSaveData.push_back(record);
        }
        // levelUnlocked is a count, not an index. unlockUpTo(3) adds records for levels 0, 1 and 2
        // and stores 4, which leaves levels 0 to 3 open.
        Config::levelUnlocked.set(uint32_t(level + 1));
    }
    // The first level whose par time lies in [low, high).
    static int levelWithPar(float low, float high) {
        // The result depends on the level table, so a caller has to check for -1 before using it
        // as a level.
        const auto& list = LevelData::getList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].seconds >= low && list[i].seconds < high) {
                return int(i);
            }
        }
        return -1;
    }

    GameScene* game = nullptr;
};

TEST_F(GameSceneTest, HeadGroupsSitInOneRowFittedBetweenTheButtons) {
    // The challenge mode has a third group, the level label, and packs its groups closer together.
    const struct {
        int mode;
        size_t groups;
        float spacing;
    } cases[] = {{0, 2, 50}, {1, 3, 5}};
    for (const auto& c : cases) {
        play(c.mode, 0);
        EXPECT_EQ(game->getLevelLabel() != nullptr, c.mode == 1);
        engine::Node* centre = game->getHeadCentre();
        const auto& groups = centre->getChildren();
        ASSERT_EQ(groups.size(), c.groups);
        // Groups are scaled alike, and only ever down.
        const float f = groups.front()->getScaleX();
        EXPECT_LE(f, 1);
        // Replays the layout: one scaled gap, then each group followed by another gap. Two groups
        // 100 wide with a gap of 50 and no scaling would stand at 50 and 200, and the row would be
        // 350 wide, its last gap included.
        float x = c.spacing * f;
        for (const engine::RefPtr<engine::Node>& group : groups) {
            EXPECT_FLOAT_EQ(group->getScaleX(), f);
            EXPECT_NEAR(group->getPositionX(), x, 1e-3) << c.mode;
            EXPECT_FLOAT_EQ(group->getPositionY(), centre->getContentSize().height / 2);
            x += c.spacing * f + group->getContentSize().width * f;
        }
        EXPECT_NEAR(centre->getContentSize().width, x, 1e-3);
        // What the 720 wide screen leaves between the two buttons, less 20 units of margin.
        const float limit = 720 - game->getReturnBtn()->getContentSize().width -
                            game->getRestartBtn()->getContentSize().width - 20;
        EXPECT_LE(centre->getContentSize().width, limit + 1e-3);
        EXPECT_GE(centre->getContentSize().height, 75);
        EXPECT_EQ(game->getHead()->getBoundingBox().origin.y, 1180 - 114);
        // The zone gets the height left between the head bar, 114 high, and the 112 units below
        // it.
        EXPECT_EQ(game->getZone()->getContentSize(), engine::Size(720, 1180 - 114 - 112));
        EXPECT_EQ(game->getClockLabel()->getString(), "00:00");
        // Each round ends by removing its screen; `game` must not be used again until play() sets
        // it anew.
        harness.stage().popScene();
        harness.step();
    }
}

TEST_F(GameSceneTest, CreationClampsTheLevelOrDifficulty) {
    // Labels count from 1 and gLevel from 0, so the clamped level 0 reads No.1.
    play(1, -3);
    EXPECT_EQ(gLevel, 0);
    EXPECT_EQ(game->getLevelLabel()->getString(), "No.1");
    harness.stage().popScene();
    // 998 is the last index of 999 levels.
    play(1, 1500);
    EXPECT_EQ(gLevel, 998);
    EXPECT_EQ(game->getLevelLabel()->getString(), "No.999");
    EXPECT_EQ(sheet()->getCols(), LevelData::getLevel(998).cols);
    harness.stage().popScene();
    // Difficulties run from 0 to 2; 7 becomes the hardest, 22 x 22 cells with 100 mines.
    play(0, 7);
    EXPECT_EQ(gDifficulty, 2);
    EXPECT_EQ(sheet()->getCols(), 22);
    EXPECT_EQ(sheet()->getRows(), 22);
    EXPECT_EQ(sheet()->getMineCount(), 100);
    EXPECT_EQ(game->getMineLabel()->getString(), "100");
}

TEST_F(GameSceneTest, ChallengeWinRatesTheTimeUsedAndOpensTheNextLevel) {
    // Par 30 ... 40 s: 40 s left means 50 ... 80 s used, two stars.
    const int level = levelWithPar(30, 40);
    ASSERT_GE(level, 0);
    // A challenge lasts three times the par. With a par of 35 s the limit is 105 s, so 40 s left
    // means 65 s used: more than 35 but not more than 70, hence two stars.
    const float par = LevelData::getLevel(level).seconds;
    unlockUpTo(level);
    play(1, level);
    // Win with 40 s left: 3 x par - 40 s used.
    harness.advance(3 * par - 40);
    win();
    const float left = float(game->getZone()->getSecond());
    EXPECT_NEAR(left, 40, 0.2);
    const float used = 3 * par - left;
    EXPECT_EQ(game->getEmojiHead()->getMode(), EmojiHead::SUNGLASSES);
    // Winning level n opens n + 1, and the count of open levels is then n + 2.
    EXPECT_EQ(Config::levelUnlocked.get(), uint32_t(level + 2));
    EXPECT_FALSE(Config::bLevelSaveDirty) << "handed to the save worker at once";
    ASSERT_EQ(Config::levelSaveData.size(), size_t(level + 1));
    // The iterator must be known to be valid before the next check reads through it.
    ASSERT_NE(Config::findLevelData(level), Config::levelSaveData.end());
    EXPECT_FLOAT_EQ(Config::findLevelData(level)->bestTime, used);

    finishAnimation();
    ASSERT_TRUE(result() && !result()->isClosed());
    // The clock counts down in a challenge and shows the time left, while the dialog shows the
    // time used.
    EXPECT_EQ(game->getClockLabel()->getString(), MyTimer::format(left));
    EXPECT_EQ(rowValue(185), MyTimer::format(used));
    // The best row holds the record from before this win. The new time is already stored by now,
    // but the row still shows dashes for a first win.
    EXPECT_EQ(rowValue(130), "--:--");
    EXPECT_EQ(stars(), "110");
    EXPECT_TRUE(result()->getNewLabel()->isVisible());
    EXPECT_EQ(result()->getAgainButton()->getTitleText(), "Next");

    // The chosen mode button is the one that is not bright. Dimming button 1 by hand makes sure
    // the next level really resets the buttons to digging.
    game->getModeBtn(1)->setBright(false);
    harness.tap(centreOf(result()->getAgainButton()));
    EXPECT_EQ(gLevel, level + 1);
    EXPECT_EQ(game->getLevelLabel()->getString(), "No." + std::to_string(level + 2));
    EXPECT_EQ(sheet()->getCols(), LevelData::getLevel(level + 1).cols);
    EXPECT_EQ(game->getEmojiHead()->getMode(), EmojiHead::SMILE);
    EXPECT_FALSE(game->getModeBtn(0)->isBright());
    EXPECT_TRUE(game->getModeBtn(1)->isBright());
    EXPECT_TRUE(result()->isClosed());
}

TEST_F(GameSceneTest, ChallengeLossRecordsNothingAndAgainDealsTheSameBoard) {
    play(1, 4);
    // Taken before the loss, to show that Again deals this level's own mines and not a new random
    // board.
    const std::vector<int> board = mineMap();
    lose();
    EXPECT_EQ(game->getEmojiHead()->getMode(), EmojiHead::CRY);
    finishAnimation();
    EXPECT_TRUE(Config::levelSaveData.empty());
    // One open level is the starting state: the loss on level 4 has opened nothing.
    EXPECT_EQ(Config::levelUnlocked.get(), 1u);
    EXPECT_FALSE(Config::bLevelSaveDirty);
    ASSERT_TRUE(result() && !result()->isClosed());
    EXPECT_EQ(stars(), "000");
    EXPECT_EQ(result()->getAgainButton()->getTitleText(), "Again");
    EXPECT_EQ(effectsPlayed("sound/lose.mp3"), 1);

    harness.tap(centreOf(result()->getAgainButton()));
    EXPECT_EQ(gLevel, 4);
    EXPECT_EQ(mineMap(), board);
    EXPECT_FALSE(sheet()->isGameOver());
}

TEST_F(GameSceneTest, WinningTheLastLevelReplaysItAndOpensNothingBeyond) {
    // Gives levels 0 to 997 a record and opens all 999, so the win below adds the last record and
    // has no further level to open.
    unlockUpTo(998);
    play(1, 998);
    win();
    finishAnimation();
    EXPECT_EQ(Config::levelUnlocked.get(), 999u);
    EXPECT_EQ(result()->getAgainButton()->getTitleText(), "Again");
    harness.tap(centreOf(result()->getAgainButton()));
    // With no level after this one, the button must replay it and not step to 999.
    EXPECT_EQ(gLevel, 998);
    EXPECT_EQ(game->getLevelLabel()->getString(), "No.999");
    EXPECT_EQ(Config::levelSaveData.size(), 999u);
}

TEST_F(GameSceneTest, EndlessGamesCountWinsGamesAndTheBestTime) {
    play(0, 0);
    harness.advance(12.2);
    win();
    EXPECT_EQ(Config::gameSaveData.wins[0], 1);
    EXPECT_EQ(Config::gameSaveData.games[0], 1);
    EXPECT_NEAR(Config::gameSaveData.bestTime[0], 12.2, 0.1);
    EXPECT_FALSE(Config::bGameSaveDirty) << "handed to the save worker at once";
    finishAnimation();
    EXPECT_EQ(rowValue(185), "00:12");
    // As in the challenge, a first win has no earlier best time to show, yet counts as a new
    // record.
    EXPECT_EQ(rowValue(130), "--:--");
    EXPECT_EQ(rowValue(75), "1");
    EXPECT_EQ(rowValue(20), "1");
    EXPECT_TRUE(result()->getNewLabel()->isVisible());
    EXPECT_EQ(stars(), "---");
    EXPECT_EQ(effectsPlayed("sound/win.mp3"), 1);

    harness.tap(centreOf(result()->getAgainButton()));
    EXPECT_FALSE(sheet()->isGameOver());
    // Less than a second, so the clock reads 00:00 only if Again has restarted it from zero.
    harness.advance(0.2);
    EXPECT_EQ(game->getClockLabel()->getString(), "00:00");
    harness.advance(3);
    lose();
    EXPECT_EQ(Config::gameSaveData.wins[0], 1);
    EXPECT_EQ(Config::gameSaveData.games[0], 2);
    finishAnimation();
    // 0.2 s and 3 s have passed since the replay began; the fraction is dropped.
    EXPECT_EQ(rowValue(185), "00:03");
    // The loss took 3 s, less than the best 12 s, but only a win can set the best time.
    EXPECT_EQ(rowValue(130), "00:12");
    EXPECT_EQ(rowValue(20), "2");
    EXPECT_FALSE(result()->getNewLabel()->isVisible());
}

TEST_F(GameSceneTest, TouchingTheBoardDuringTheEndAnimationShowsTheResultAtOnce) {
    play(0, 0);
    win();
    harness.tap(centreOf(game->getZone()));
    ASSERT_TRUE(result());
    EXPECT_FALSE(result()->isClosed());
    // Running past the time when the animation would have ended must not open the result a second
    // time or repeat the sound.
    finishAnimation();
    EXPECT_FALSE(result()->isClosed());
    EXPECT_EQ(effectsPlayed("sound/win.mp3"), 1);

    // Closed by a tap on the dim, a touch on the board brings it back, silently.
    harness.tap({40, 300});
    // Leaves the dialog time to go away before the next tap has to reach the board.
    harness.advance(0.6);
    EXPECT_TRUE(result()->isClosed());
    harness.tap(centreOf(game->getZone()));
    EXPECT_FALSE(result()->isClosed());
    EXPECT_EQ(effectsPlayed("sound/win.mp3"), 1);
}

TEST_F(GameSceneTest, ASecondQuickTapAfterALossPressesNothingThatAppearedUnderIt) {
    // The gaps run from a quick double tap to nearly half a second, and every one must be too soon
    // for the new dialog to react.
    for (const double gap : {0.06, 0.15, 0.3, 0.45}) {
        play(0, 0);
        lose();
        // Where the result's return button will stand: on the board now.
        const engine::Vec2 point = centreOf(game->getWinMsgBox()->getReturnButton());
        harness.tap(point);  // during the end animation: the result opens at once
        ASSERT_FALSE(result()->isClosed()) << gap;
        harness.advance(gap - harness.frameInterval());
        harness.tap(point);
        // The wait does two things: a scene change set off by the second tap would show by now,
        // and the dialog is ready for the tap that follows.
        harness.advance(1);
        // Neither effect of a stray tap may occur: leaving through the return button, or closing
        // the result.
        EXPECT_EQ(harness.stage().getRunningScene(), game->getParent()) << gap;
        EXPECT_FALSE(result()->isClosed()) << gap;

        // Once the dialog stands, the same tap is the return it means.
        harness.tap(point);
        harness.step();
        EXPECT_NE(harness.stage().getRunningScene(), game->getParent()) << gap;
    }
}

TEST_F(GameSceneTest, CountDownBeepsOnceAtFiveSecondsLeftAndStopsAtTheEnd) {
    const int level = 0;
    const float par = LevelData::getLevel(level).seconds;
    play(1, level);
    // The limit is three times the par, so 6.2 s are left here, just before the five second mark.
    harness.advance(3 * par - 6.2);
    EXPECT_EQ(effectsPlayed("count_down"), 0);
    harness.advance(3);
    // Now 3.2 s are left. The mark was passed once, and the frames since then must not have
    // started the sound again.
    EXPECT_EQ(effectsPlayed("count_down"), 1);
    lose();
    // Detached work gets up to five seconds to finish before the audio log is copied, so a stop
    // issued from there is not missed.
    engine::waitForDetached(std::chrono::seconds(5));
    const auto calls = audio->calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const engine::RecordingAudio::Call& call) {
        return call.kind == engine::RecordingAudio::Call::Kind::StopEffect;
    }));

    // With effects off nothing beeps.
    harness.tap(centreOf(game->getWinMsgBox()->getAgainButton()));
    Config::gameSaveData.effectsOn = 0;
    harness.advance(3 * par - 3);
    EXPECT_EQ(effectsPlayed("count_down"), 1);
}

TEST_F(GameSceneTest, BackKeyClosesTheOpenDialogElseAsksToReturn) {
    play(0, 1);
    // The question is created with the screen and can be looked up while still closed.
    auto* question = dynamic_cast<YesOrNoMsgBox*>(game->getMsgBoxByName("ExitMsgBox"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->_type, MsgBox::RETURN);
    EXPECT_EQ(question->getLabel()->getString(), "Are you sure to go back to menu?");

    harness.tap(centreOf(game->getRestartBtn()));
    YesOrNoMsgBox* restart = game->getRestartGameMsgBox();
    EXPECT_FALSE(restart->isClosed());
    EXPECT_EQ(restart->_type, MsgBox::RESTART);
    harness.key(engine::KeyCode::Back);
    EXPECT_TRUE(restart->isClosed());
    // One key press does one thing: it closes the restart dialog and does not open the exit
    // question as well.
    EXPECT_TRUE(question->isClosed());

    harness.key(engine::KeyCode::Back);
    EXPECT_FALSE(question->isClosed());
    harness.key(engine::KeyCode::Back);
    EXPECT_TRUE(question->isClosed());

    // The return button asks too; yes leaves the screen.
    harness.advance(0.3);
    harness.tap(centreOf(game->getReturnBtn()));
    EXPECT_FALSE(question->isClosed());
    // A dialog ignores touches for this long after it opens, so an earlier tap on yes would be
    // lost.
    harness.advance(MsgBox::kTouchGuardSeconds);
    harness.tap(centreOf(question->getYesButton()));
    harness.step();
    // The cast gives null because the first child of the scene now running is no longer a
    // GameScene.
    EXPECT_EQ(dynamic_cast<GameScene*>(harness.stage().getRunningScene()->getChildren().front().get()),
              nullptr);
}

TEST_F(GameSceneTest, EnterAnswersTheQuestionEscapeOpenedOnItsFocusedButton) {
    const auto onGame = [this] { return harness.stage().getRunningScene() == game->getParent(); };
    play(0, 1);
    auto* question = dynamic_cast<YesOrNoMsgBox*>(game->getMsgBoxByName("ExitMsgBox"));
    harness.key(engine::KeyCode::Back);
    ASSERT_FALSE(question->isClosed());
    // Opened by a key, the question shows a focus at once, and it starts on yes.
    EXPECT_EQ(question->keyFocus().focused(), question->getYesButton());
    // The arrows move the focus; Enter presses no, and the game goes on.
    harness.key(engine::KeyCode::Right);
    EXPECT_EQ(question->keyFocus().focused(), question->getNoButton());
    harness.key(engine::KeyCode::Return);
    harness.advance(0.6);
    EXPECT_TRUE(question->isClosed());
    EXPECT_TRUE(onGame());

    // Opened by a tap, the question shows no focus: Enter is the back key.
    harness.tap(centreOf(game->getReturnBtn()));
    ASSERT_FALSE(question->isClosed());
    EXPECT_FALSE(question->keyFocus().isShown());
    // The same key that pressed a button above now only closes the dialog, because no focus is
    // shown.
    harness.key(engine::KeyCode::Return);
    harness.advance(0.6);
    EXPECT_TRUE(question->isClosed());
    EXPECT_TRUE(onGame());

    // Escape, then Enter: yes, back to the menu.
    harness.key(engine::KeyCode::Back);
    // No wait is needed between the two keys, unlike a tap, which must first let the touch guard
    // run out.
    harness.key(engine::KeyCode::Return);
    harness.step();
    EXPECT_FALSE(onGame());
}

TEST_F(GameSceneTest, ABoardPlaysWithTheKeyboardAlone) {
    play(0, 0);
    // Moves the cursor to (x, y) with the arrows.
    const auto goTo = [this](int x, int y) {
        // The cursor is read again before every key, so the loop ends when the sheet reports the
        // target. Up raises y, as rows count from the bottom.
        while (sheet()->getCursor().x != x) {
            harness.key(sheet()->getCursor().x < x ? engine::KeyCode::Right : engine::KeyCode::Left);
        }
        while (sheet()->getCursor().y != y) {
            harness.key(sheet()->getCursor().y < y ? engine::KeyCode::Up : engine::KeyCode::Down);
        }
    };
    harness.key(engine::KeyCode::Right);  // the first key only shows the cursor
    ASSERT_TRUE(sheet()->isCursorShown());
    // The cursor first appears in the middle of the 9 x 9 board.
    EXPECT_EQ(sheet()->getCursor(), (Coord{4, 4}));
    harness.key(engine::KeyCode::Left);
    harness.key(engine::KeyCode::Down);
    EXPECT_EQ(sheet()->getCursor(), (Coord{3, 3}));
    // Three presses reach column 0; the other nine show that the cursor neither wraps round nor
    // leaves the board.
    for (int i = 0; i < 12; ++i) {
        harness.key(engine::KeyCode::Left);  // it stops at the edge
    }
    EXPECT_EQ(sheet()->getCursor(), (Coord{0, 3}));

    // A number with a mine beside it: dig it, flag the mines round it, chord.
    Coord number{-1, -1};
    // Both loops also test number.x, so the search stops at the first match. A value above zero is
    // needed for there to be a mine to flag.
    for (int y = 0; y < 9 && number.x < 0; ++y) {
        for (int x = 0; x < 9 && number.x < 0; ++x) {
            if (!isMine(x, y) && sheet()->getData().valueAt(x, y) > 0) {
                number = {x, y};
            }
        }
    }
    goTo(number.x, number.y);
    harness.key(engine::KeyCode::Space);
    ASSERT_EQ(sheet()->getCell(number.x, number.y)->getState(), GameCell::OPEN);
    std::vector<Coord> around;
    sheet()->getData().visitCellAround(number.x, number.y, [&](int x, int y) { around.push_back({x, y}); });
    // Every mine around gets its flag first: the chord then finds as many flags as the number says
    // and can open the rest.
    for (const Coord& c : around) {
        if (isMine(c.x, c.y)) {
            goTo(c.x, c.y);
            harness.key(engine::KeyCode::F);
            EXPECT_EQ(sheet()->getCell(c.x, c.y)->getState(), GameCell::FLAG);
        }
    }
    goTo(number.x, number.y);
    harness.key(engine::KeyCode::Return);
    harness.advance(0.5);
    for (const Coord& c : around) {
        // The chord must open each neighbour without a mine and leave the flags alone.
        EXPECT_EQ(sheet()->getCell(c.x, c.y)->getState(), isMine(c.x, c.y) ? GameCell::FLAG : GameCell::OPEN);
    }
    EXPECT_TRUE(harness.stage().getRunningScene() == game->getParent())
        << "Enter chorded, it is no back key here";

    // Zoom keys; a touch hides the cursor.
    const float fit = sheet()->getScale();
    harness.key(engine::KeyCode::Plus);
    // One press changes the scale by 0.2, and the opposite key takes back the same amount.
    EXPECT_NEAR(sheet()->getScale(), fit + 0.2f, 1e-5);
    harness.key(engine::KeyCode::Minus);
    EXPECT_NEAR(sheet()->getScale(), fit, 1e-5);
    // Zooms in first, so that the 0 key has something to undo.
    harness.key(engine::KeyCode::Plus);
    harness.key(engine::KeyCode::Num0);
    EXPECT_FLOAT_EQ(sheet()->getScale(), sheet()->getMinScale());
    harness.tap({5, 5});
    EXPECT_FALSE(sheet()->isCursorShown());
}

TEST_F(GameSceneTest, TheBoardScrollsToKeepTheKeyboardsCursorInView) {
    play(0, 2);  // 22 x 22 at one unit per point: larger than the zone
    GameZone* zone = game->getZone();
    const auto cursorInFrame = [&] {
        // A cell is 64 units wide, so cell (2, 0) has its centre at (160, 32). The point goes
        // through world space into the zone's own space, which takes in the board's scroll and
        // scale.
        const Coord c = sheet()->getCursor();
        const engine::Vec2 centre =
            sheet()->getCellLayer()->convertToWorldSpace({64.0f * float(c.x) + 32, 64.0f * float(c.y) + 32});
        const engine::Vec2 p = zone->convertToNodeSpace(centre);
        // Half a cell of margin on each side means that the whole cell must be in view, not just
        // its centre.
        return p.x >= 32 && p.y >= 32 && p.x <= zone->getContentSize().width - 32 &&
               p.y <= zone->getContentSize().height - 32;
    };
    // The first key only shows the cursor in the middle; the moves start after it.
    harness.key(engine::KeyCode::Up);
    for (const engine::KeyCode key :
         {engine::KeyCode::Left, engine::KeyCode::Down, engine::KeyCode::Right, engine::KeyCode::Up}) {
        // 21 steps cross all 22 cells. From the middle the cursor goes to the left edge, down to
        // the corner, then along the bottom and up the right side, with a check after every single
        // step.
        for (int i = 0; i < 21; ++i) {
            harness.key(key);
            ASSERT_TRUE(cursorInFrame()) << sheet()->getCursor().x << "," << sheet()->getCursor().y;
        }
    }
}

TEST_F(GameSceneTest, TheFaceIsSurprisedWhileAFingerPressesACell) {
    play(0, 0);
    const engine::Vec2 cell = sheet()->getCellLayer()->convertToWorldSpace({4 * 64 + 32, 4 * 64 + 32});
    harness.fingerDown(0, cell);
    EXPECT_EQ(game->getEmojiHead()->getMode(), EmojiHead::SURPRISED);
    harness.fingerMove(0, cell + engine::Vec2(40, 0));  // a drag: the board scrolls instead
    EXPECT_EQ(game->getEmojiHead()->getMode(), EmojiHead::SMILE);
    harness.fingerUp(0, cell + engine::Vec2(40, 0));
    // The move turned the press into a scroll, so lifting the finger no longer digs the cell.
    EXPECT_EQ(sheet()->getCell(4, 4)->getState(), GameCell::NORMAL);
}

TEST_F(GameSceneTest, AnOpenDialogKeepsTheMouseOffTheBoard) {
    play(0, 1);
    const engine::Vec2 cell = sheet()->getCellLayer()->convertToWorldSpace({4 * 64 + 32, 4 * 64 + 32});
    const float scale = sheet()->getScale();
    harness.tap(centreOf(game->getRestartBtn()));
    harness.advance(0.3);
    ASSERT_FALSE(game->getRestartGameMsgBox()->isClosed());
    // A right click would flag the cell and the wheel would zoom. Neither is a touch, so both have
    // to be held back separately while a dialog is open.
    harness.rightClick(cell);
    harness.wheel(cell, -1);
    EXPECT_EQ(sheet()->getCell(4, 4)->getState(), GameCell::NORMAL);
    EXPECT_FLOAT_EQ(sheet()->getScale(), scale);

    // Once it is closed the same clicks reach the board again.
    harness.key(engine::KeyCode::Back);
    harness.advance(0.6);
    harness.rightClick(cell);
    harness.wheel(cell, -1);
    // The same two inputs now take effect, which proves that it was the dialog that stopped them
    // and not a wrong position.
    EXPECT_EQ(sheet()->getCell(4, 4)->getState(), GameCell::FLAG);
    EXPECT_GT(sheet()->getScale(), scale);
}

TEST_F(GameSceneTest, TheFaceKeepsTheOutcomeWhateverInputComesAfterTheEnd) {
    // A finger held down across the challenge time-out: its hold never fires.
    play(1, 0);
    const engine::Vec2 cell = sheet()->getCellLayer()->convertToWorldSpace({2 * 64 + 32, 2 * 64 + 32});
    // In a challenge getSecond() is the time left, so this stops 0.1 s before the time-out.
    harness.advance(game->getZone()->getSecond() - 0.1);
    harness.fingerDown(0, cell);
    ASSERT_EQ(game->getEmojiHead()->getMode(), EmojiHead::SURPRISED);
    // Carries the held finger over the time-out; the loss has to replace the surprised face.
    harness.advance(0.7);
    ASSERT_TRUE(sheet()->isGameOver());
    EXPECT_EQ(game->getEmojiHead()->getMode(), EmojiHead::CRY);
    EXPECT_EQ(sheet()->getCell(2, 2)->getState(), GameCell::NORMAL);
    // During play the end of a press brings the smile back; after the end it must leave the face
    // as it is.
    harness.fingerUp(0, cell);
    EXPECT_EQ(game->getEmojiHead()->getMode(), EmojiHead::CRY);

    // With the result closed, a right click still marks the cell, and the face stays.
    ASSERT_TRUE(result() && !result()->isClosed());
    // The result has to be closed first, as an open dialog keeps the right click off the board.
    harness.key(engine::KeyCode::Back);
    harness.advance(0.6);
    harness.rightClick(cell);
    EXPECT_EQ(sheet()->getCell(2, 2)->getState(), GameCell::FLAG);
    EXPECT_EQ(game->getEmojiHead()->getMode(), EmojiHead::CRY);
}

TEST_F(GameSceneTest, RestartDealsANewBoardAndRecordsNothing) {
    play(0, 0);
    harness.advance(2);
    // Picks a mode other than the default, so the checks after the restart can tell a reset from
    // no change.
    harness.tap(centreOf(game->getModeBtn(2)));
    EXPECT_EQ(sheet()->_clickMode, QUESTION);
    EXPECT_FALSE(game->getModeBtn(2)->isBright());
    sheet()->openCell(0, 0);
    harness.tap(centreOf(game->getRestartBtn()));
    harness.advance(MsgBox::kTouchGuardSeconds);
    harness.tap(centreOf(game->getRestartGameMsgBox()->getYesButton()));
    EXPECT_EQ(sheet()->getCell(0, 0)->getState(), GameCell::NORMAL);
    EXPECT_EQ(sheet()->_clickMode, DIG);
    EXPECT_FALSE(game->getModeBtn(0)->isBright());
    // A game given up by restarting is not a finished one: it is neither counted nor left waiting
    // to be saved.
    EXPECT_EQ(Config::gameSaveData.games[0], 0);
    EXPECT_FALSE(Config::bGameSaveDirty);
}

TEST_F(GameSceneTest, EveryFinishedGameReachesTheStoreWhileTheScreenStays) {
    // Two levels won one after the other with Next, never leaving the screen.
    play(1, 0);
    // The second Next leads to level 2, so the count of open levels to be found in the store is 3.
    for (int level = 0; level < 2; ++level) {
        win();
        finishAnimation();
        harness.tap(centreOf(result()->getAgainButton()));
    }
    ASSERT_EQ(gLevel, 2);
    // Saves run on a worker. The store may be read only once they are done.
    ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(10)));
    // Empties the records in memory, so the values checked below can only have come from the
    // store.
    resetRecords();
    Config::loadData();
    EXPECT_EQ(Config::levelUnlocked.get(), 3u);
    ASSERT_EQ(Config::levelSaveData.size(), 2u);
    EXPECT_EQ(Config::levelSaveData[1].passed, 1);

    // An endless loss counts as a finished game, stored as it ends.
    play(0, 1);
    lose();
    ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(10)));
    resetRecords();
    Config::loadData();
    EXPECT_EQ(Config::gameSaveData.games[1], 1);
    EXPECT_EQ(Config::gameSaveData.wins[1], 0);
}

TEST_F(GameSceneTest, TheHostIsAskedForAnAdAtTheQuestionsAndAroundTheEndOfAGame) {
    RecordingHost host;
    play(0, 0);
    // Discards the calls made while the screen was being created; take() returns the log and
    // empties it.
    host.take();
    // The calls expected, in this order, whenever one of these dialogs opens.
    const std::vector<std::string> question{"hideBanner()", "hasNativeAd()", "showAdvertise()"};

    harness.tap(centreOf(game->getRestartBtn()));
    EXPECT_EQ(host.take(), question);
    harness.key(engine::KeyCode::Back);
    harness.advance(0.3);
    // Drops whatever closing the dialog has logged, so the next check sees the exit question
    // alone.
    host.take();
    harness.key(engine::KeyCode::Back);
    EXPECT_EQ(host.take(), question);
    harness.key(engine::KeyCode::Back);
    harness.advance(0.3);
    host.take();

    win();
    // The win itself asks for one ad straight away, before any dialog is open.
    EXPECT_EQ(host.take(), std::vector<std::string>{"showAdvertise()"});
    // After the end animation the result dialog opens, then the ad is asked for.
    finishAnimation();
    EXPECT_EQ(host.take(), question);
    EXPECT_FALSE(result()->isClosed());
}

}  // namespace
