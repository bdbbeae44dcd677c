// The rules of play, driven by taps, long presses and clicks at the cells'
// screen positions.

#include <gtest/gtest.h>

#include "support/play_fixture.h"

namespace {

using play_test::PlayFixture;
using S = GameCell::State;

class SheetRules : public PlayFixture {
protected:
    // Runs 1 ms frames for `seconds`, noting the stage time at which each of
    // the watched cells of row 0 first reached `target`.
    std::map<int, double> watch(const std::vector<int>& xs, S target, double seconds) {
        std::map<int, double> when;
        for (int i = 0; i < int(seconds * 1000 + 0.5); ++i) {
            step(0.001f);
            for (int x : xs) {
                if (!when.count(x) && state(x, 0) == target) {
                    when[x] = stage.getTotalTime();
                }
            }
        }
        return when;
    }
    // Lifts the finger that is down on (x, y) and runs one 1 ms frame.
    void lift(int x, int y) {
        queue(engine::InputEvent::Type::TouchEnded, 0, at(x, y));
        step(0.001f);
    }
};

TEST_F(SheetRules, NewCellsAreClosedSixtyFourUnitsWideWithoutOverlays) {
    newBoard({"..", ".*"});
    const engine::Rect box = cell(1, 1)->getBoundingBox();
    EXPECT_FLOAT_EQ(box.size.width, 64);
    EXPECT_FLOAT_EQ(box.size.height, 64);
    EXPECT_EQ(cell(1, 1)->getPosition(), engine::Vec2(64, 64));
    for (GameCell* c : sheet()->getCellList()) {
        EXPECT_EQ(c->getState(), S::NORMAL);
        EXPECT_EQ(frameOf(c), "kelv1_cell_normal_0.png");
        EXPECT_EQ(c->findStateSprite(), nullptr);
        EXPECT_EQ(c->findStateSprite2(), nullptr);
    }
}

TEST_F(SheetRules, OpenedCellsShowTheirNumberOrNothing) {
    newBoard({"***", "*.*", "***"});
    sheet()->openCell(1, 1);
    EXPECT_EQ(frameOf(cell(1, 1)), "kelv1_cell_blank_0.png");
    EXPECT_EQ(frameOf(cell(1, 1)->findStateSprite()), "kelv1_num0_08.png");
    cell(1, 1)->setState(S::OPEN, 0);
    EXPECT_FALSE(cell(1, 1)->findStateSprite()->isVisible());
    // Flagged while the flag is still on its way: the state changes, the picture not yet.
    cell(0, 0)->setStateFlag(false);
    EXPECT_EQ(state(0, 0), S::FLAG);
    EXPECT_EQ(cell(0, 0)->findStateSprite(), nullptr);
}

TEST_F(SheetRules, ChordOpensUnflaggedNeighboursOnlyWhenTheFlagsMatch) {
    newBoard({"*..", "...", "..."});
    tap(at(1, 1));  // a 1: its mine is the upper left neighbour
    ASSERT_EQ(state(1, 1), S::OPEN);
    put(2, 2, S::QUESTION);
    put(0, 2, S::FLAG);
    put(0, 1, S::FLAG);
    tap(at(1, 1));  // two flags around a 1: nothing opens
    EXPECT_EQ(state(2, 0), S::NORMAL);
    EXPECT_EQ(state(2, 2), S::QUESTION);
    put(0, 1, S::NORMAL);
    tap(at(1, 1));
    // Every closed neighbour opens, the question mark too; the blank at
    // (2, 0) floods, and with every mine-free cell open the game is won.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {1, 2}, {2, 2}}) {
        EXPECT_EQ(state(x, y), S::OPEN) << x << "," << y;
    }
    EXPECT_EQ(state(0, 2), S::FLAG);
    advance(0.1);
    EXPECT_EQ(results, std::vector<GameResult>{WIN});
}

TEST_F(SheetRules, ChordOntoMinesLosesWithEveryOpenedMineHit) {
    // The 3 at (1, 1) has mines left (0, 1), upper left (0, 2) and lower
    // right (2, 0); its three flags stand on mine-free cells.
    newBoard({"*..*", "*...", "*...", "..*."});
    sheet()->openCell(1, 1);
    for (auto [x, y] : {std::pair{1, 2}, {2, 2}, {2, 1}}) {
        put(x, y, S::FLAG);
    }
    ASSERT_EQ(sheet()->getData().valueAt(1, 1), 3);
    tap(at(1, 1));
    ASSERT_EQ(results, std::vector<GameResult>{FAIL_MINE});
    EXPECT_EQ(state(0, 1), S::MINE_HIT);
    EXPECT_EQ(state(0, 2), S::MINE_HIT);
    EXPECT_EQ(state(2, 0), S::MINE_HIT);
    EXPECT_EQ(state(1, 0), S::OPEN);
    // The reveal spirals around (0, 1), the first mine in neighbour order:
    // the wrong flag at (1, 2) at 0.64 s, the mine at (0, 3) at 0.656 s,
    // the flags at (2, 2) and (2, 1), then the mine at (3, 3) at 0.72 s.
    advance(0.6);
    EXPECT_EQ(state(1, 2), S::FLAG);
    advance(0.0667);
    EXPECT_EQ(state(1, 2), S::ERROR);
    EXPECT_EQ(state(0, 3), S::MINE);
    EXPECT_EQ(state(3, 3), S::NORMAL);
    advance(0.1);
    EXPECT_EQ(state(2, 1), S::ERROR);
    EXPECT_EQ(state(3, 3), S::MINE);
}

TEST_F(SheetRules, TapsThatOpenNothingStaySilentInDigMode) {
    auto audio = recordSounds();
    newBoard({"*..", "...", "..."});
    put(2, 2, S::QUESTION);
    tap(at(2, 2));  // question mark: nothing opens
    sheet()->openCell(1, 1);
    tap(at(1, 1));  // number without its flag: nothing opens
    EXPECT_EQ(effectsContaining(*audio, "sound/"), 0);
    EXPECT_EQ(state(2, 2), S::QUESTION);
    tap(at(1, 2));  // a number opens with a click
    EXPECT_EQ(effectsContaining(*audio, "sound/btn0.mp3"), 1);
}

TEST_F(SheetRules, FloodOpensBreadthFirstSixMillisecondsPerVisitThenTestsTheWin) {
    // 0 0 0 1 *: tap (0, 0). Visits: (0, 0) at 0, (1, 0) at 6 ms, the seed
    // again from (1, 0) at 12 ms, (2, 0) at 18 ms, the 1 at 24 ms; the win
    // test at 30 ms.
    newBoard({"....*"});
    down(0, at(0, 0));
    lift(0, 0);
    const double tapped = stage.getTotalTime() - 0.001;  // the start of the lifting frame
    ASSERT_EQ(state(0, 0), S::OPEN);
    const std::map<int, double> opened = watch({1, 2, 3}, S::OPEN, 0.1);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_NEAR(opened.at(1) - tapped, 0.006, 0.0011);
    EXPECT_NEAR(opened.at(2) - tapped, 0.018, 0.0011);
    EXPECT_NEAR(opened.at(3) - tapped, 0.024, 0.0011);
    ASSERT_EQ(results, std::vector<GameResult>{WIN});
    EXPECT_GT(resultTimes[0], opened.at(3));
    EXPECT_NEAR(resultTimes[0] - tapped, 0.030, 0.0011);
    EXPECT_EQ(state(4, 0), S::FLAG);
}

TEST_F(SheetRules, FloodStopsAtFlagsAndOpensQuestionMarks) {
    newBoard({"......*"});
    put(2, 0, S::QUESTION);
    put(4, 0, S::FLAG);
    tap(at(0, 0));
    advance(0.2);
    EXPECT_EQ(state(2, 0), S::OPEN);
    EXPECT_EQ(state(3, 0), S::OPEN);
    EXPECT_EQ(state(4, 0), S::FLAG);
    EXPECT_EQ(state(5, 0), S::NORMAL);
    EXPECT_TRUE(results.empty());
}

TEST_F(SheetRules, WinFlagsEveryMineAndZoomsOutBeforeTheEndHook) {
    newBoard({"*.", ".*"});
    tap(at(1, 1));
    ASSERT_TRUE(results.empty());
    const double won = stage.getTotalTime() + play_test::kFrame;
    tap(at(0, 0));
    ASSERT_EQ(results, std::vector<GameResult>{WIN});
    EXPECT_EQ(state(0, 1), S::FLAG);
    EXPECT_EQ(state(1, 0), S::FLAG);
    EXPECT_EQ(mineCounts.back(), 0);
    EXPECT_TRUE(overAnimationEnds.empty());
    advance(0.4);
    ASSERT_EQ(overAnimationEnds.size(), 1u);
    EXPECT_NEAR(overAnimationEnds[0] - won, 0.3, 0.02);
    EXPECT_FLOAT_EQ(sheet()->getScale(), sheet()->getMinScale());
}

TEST_F(SheetRules, ABoardOfOnlyMinesIsWonByTheFirstTest) {
    newBoard({"**", "**"});
    EXPECT_TRUE(sheet()->checkWin());
    EXPECT_EQ(results, std::vector<GameResult>{WIN});
}

TEST_F(SheetRules, AFlagOnAMineFreeCellKeepsTheBoardFromBeingWon) {
    newBoard({".*"});
    put(0, 0, S::FLAG);
    EXPECT_FALSE(sheet()->checkWin());
    EXPECT_TRUE(results.empty());
}

TEST_F(SheetRules, LossRevealsMinesAndWrongFlagsOnTheirTimeline) {
    // Row: * F . X *F * .  with the hit at x = 3. The spiral of one row goes
    // 4, 2, 5, 1, 6, 0: the flagged mine stays, the mine at 5 at 0.64 s, the
    // wrong flag at 1 at 0.672 s, the mine at 0 at 0.688 s, the end 1 s
    // after the last step was scheduled (1.72 s).
    auto audio = recordSounds();
    newBoard({"*..***."});
    put(1, 0, S::FLAG);
    put(4, 0, S::FLAG);
    down(0, at(3, 0));
    lift(3, 0);
    const double hit = stage.getTotalTime() - 0.001;
    EXPECT_EQ(state(3, 0), S::MINE_HIT);
    std::map<int, double> mines = watch({0, 5}, S::MINE, 1.0);
    ASSERT_EQ(mines.size(), 2u);
    EXPECT_NEAR(mines[5] - hit, 0.640, 0.0011);
    EXPECT_NEAR(mines[0] - hit, 0.688, 0.0011);
    EXPECT_EQ(state(1, 0), S::ERROR);
    EXPECT_EQ(state(4, 0), S::FLAG);
    EXPECT_EQ(state(2, 0), S::NORMAL);
    EXPECT_EQ(state(6, 0), S::NORMAL);
    ASSERT_EQ(results, std::vector<GameResult>{FAIL_MINE});
    EXPECT_TRUE(overAnimationEnds.empty());
    advance(1.0);
    ASSERT_EQ(overAnimationEnds.size(), 1u);
    EXPECT_NEAR(overAnimationEnds[0] - hit, 1.720, play_test::kFrame);
    // One explosion sound per mine that blew up.
    EXPECT_EQ(effectsContaining(*audio, "sound/bomb"), 3);
}

TEST_F(SheetRules, WrongFlagTurnsToACrossOnItsOwnStep) {
    newBoard({"*..**"});
    put(1, 0, S::FLAG);
    down(0, at(3, 0));
    lift(3, 0);
    const double hit = stage.getTotalTime() - 0.001;
    // Spiral: 4 (mine, 0.64 s), 2, 1 (wrong flag, 0.672 s), 0 (mine, 0.688 s).
    const std::map<int, double> crossed = watch({1}, S::ERROR, 0.8);
    ASSERT_EQ(crossed.size(), 1u);
    EXPECT_NEAR(crossed.at(1) - hit, 0.672, 0.0011);
}

TEST_F(SheetRules, FlagModeTapsFlyAFlagThatASecondTapCancels) {
    newBoard({"....", "...*"});
    zone->setClickMode(FLAG);
    tap(at(0, 1));
    EXPECT_EQ(state(0, 1), S::FLAG);
    EXPECT_EQ(mineCounts.back(), 0);
    ASSERT_NE(screen->getChildByName("flag_0_1"), nullptr);
    EXPECT_EQ(cell(0, 1)->findStateSprite(), nullptr);  // the flag is still flying
    tap(at(0, 1));
    EXPECT_EQ(state(0, 1), S::NORMAL);
    EXPECT_EQ(mineCounts.back(), 1);
    EXPECT_EQ(screen->getChildByName("flag_0_1"), nullptr);
    advance(2);
    EXPECT_EQ(state(0, 1), S::NORMAL);

    // A flight that arrives shows the flag.
    tap(at(2, 0));
    advance(2);
    EXPECT_EQ(frameOf(cell(2, 0)->findStateSprite()), "kelv1_flag0_0.png");
    EXPECT_TRUE(cell(2, 0)->findStateSprite()->isVisible());
    EXPECT_EQ(screen->getChildByName("flag_2_0"), nullptr);
}

TEST_F(SheetRules, QuestionModeTapCancelsAFlyingFlag) {
    newBoard({"...*"});
    zone->setClickMode(FLAG);
    tap(at(0, 0));
    zone->setClickMode(QUESTION);
    tap(at(0, 0));
    advance(2);
    EXPECT_EQ(state(0, 0), S::QUESTION);
    EXPECT_EQ(frameOf(cell(0, 0)->findStateSprite()), "kelv1_question0_0.png");
}

TEST_F(SheetRules, RemainingCountGoesBelowZero) {
    newBoard({"...*"});
    zone->setClickMode(FLAG);
    tap(at(0, 0));
    tap(at(1, 0));
    EXPECT_EQ(mineCounts.back(), -1);
}

TEST_F(SheetRules, NewGameDropsTheOldSheetAndItsPendingWinTest) {
    newBoard({"....*"});
    tap(at(0, 0));
    zone->newGame(9, 9, 10);
    EXPECT_EQ(sheet()->getCols(), 9);
    EXPECT_EQ(zone->getInnerContainer()->getChildrenCount(), 1u);
    advance(0.5);
    EXPECT_TRUE(results.empty());
}

TEST_F(SheetRules, APendingWinTestDoesNotTurnALossIntoAWin) {
    // The flood's win test is still pending when the mine is hit.
    newBoard({"....*"});
    down(0, at(0, 0));
    lift(0, 0);
    queue(engine::InputEvent::Type::TouchBegan, 1, at(4, 0));
    step(0.001f);
    queue(engine::InputEvent::Type::TouchEnded, 1, at(4, 0));
    step(0.001f);
    advance(0.2);
    EXPECT_EQ(results, std::vector<GameResult>{FAIL_MINE});
}

}  // namespace
