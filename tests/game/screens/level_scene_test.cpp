// The challenge map played as a player would: where the levels stand on the
// path, what each button shows, dragging with resistance, flinging,
// the wheel, the thumb and its bubble, the unlock frontier, band recycling,
// and the stars a real win through the game screen leaves on the map.

#include "screens/level_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "board/level_data.h"
#include "dialogs/config_msg_box.h"
#include "dialogs/win_msg_box.h"
#include "game_screen/game_scene.h"
#include "idle_processor_clock.h"
#include "map_fixture.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "minefield/my_timer.h"
#include "records/stars.h"
#include "support/recording_host.h"
#include "widgets/sprite_label.h"

namespace {

using engine::Vec2;

// Projects p onto the line through a and b and clamps the result to the segment, so a point beyond
// an end is measured to that end. For a = (0, 0), b = (10, 0), p = (13, 4), t is 1.3, clamped to
// 1, and the distance is 5. The points a and b must differ, since the squared length of ab is the
// divisor.
float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t =
        std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
    return p.distance(a + ab * t);
}

// Adds to the map fixture the checks that need the path's geometry, the band pool or a finger
// swipe. Positions are compared in the scrolling column's own space, so the path and button checks
// do not depend on how far the map is scrolled.
class LevelSceneTest : public MapTest {
protected:
    // The centre lines of a band's path pieces, in the column's space.
    std::vector<std::pair<Vec2, Vec2>> pathPieces(const Bezier& b) const {
        std::vector<std::pair<Vec2, Vec2>> pieces;
        // The pieces are kept in child order, which is their order along the path; the continuity
        // check relies on this when it takes the first piece's start and the last piece's end as
        // the ends of the band.
        for (const auto& piece : b.getPathNode()->getChildByName("path")->getChildren()) {
            const engine::Size size = piece->getContentSize();
            pieces.emplace_back(inColumn(*piece, Vec2(0, size.height / 2)),
                                inColumn(*piece, Vec2(size.width, size.height / 2)));
        }
        return pieces;
    }
    // Every band in the pool shows what the column's position asks for:
    // the bands from two below the screen to one above it, each once.
    void expectBandsFollowTheColumn() const {
        const float y = columnY();
        // Bands are 200 high. With the column at -1000, first is int(5.5) - 2 = 3 and last is
        // int(11.4) + 1 = 12, so ten bands are expected. The clamps to 0 and 201 shorten the range
        // at the ends of the map.
        const int first = std::max(0, int((100 - y) / 200) - 2);
        const int last = std::min(201, int((100 + 1180 - y) / 200) + 1);
        std::set<int> shown;
        for (const Bezier* b : map->getBandPool()) {
            if (b->isVisible()) {
                // insert() reports false for an index already in the set, so two visible bands
                // that claim the same place fail here instead of merging into one entry.
                EXPECT_TRUE(shown.insert(b->getIndex()).second) << "band " << b->getIndex() << " twice";
                EXPECT_FLOAT_EQ(b->getPositionY(), 100 + 200 * float(b->getIndex()));
            }
        }
        // The set holds distinct indices, so the right count together with the right smallest and
        // largest value proves that no band in between is missing.
        EXPECT_EQ(shown.size(), size_t(last - first + 1));
        EXPECT_EQ(*shown.begin(), first);
        EXPECT_EQ(*shown.rbegin(), last);
    }
    // A quick upward (positive dy) or downward swipe of five 200-unit moves.
    void swipe(float dy) {
        // The start leaves room for the whole travel: a swipe of 1000 runs from 150 to 1150, and
        // one of -1000 from 1150 to 150.
        const float from = dy > 0 ? 150.0f : 1150.0f;
        harness.fingerDown(0, Vec2(360, from));
        for (int i = 1; i <= 5; ++i) {
            harness.fingerMove(0, Vec2(360, from + dy * float(i) / 5));
        }
        harness.fingerUp(0, Vec2(360, from + dy));
    }
    // A fling exists exactly as long as this callback is scheduled on the level node. The key has
    // to match the one the scene schedules under, or the loops that wait for a fling to end would
    // stop at once.
    bool flinging() const { return map->getLevelNode()->isScheduled("slideByInertia"); }
    GameScene* runningGame() {
        // The screen is the first child of its scene. The cast gives null while some other screen,
        // such as the map, is running, so callers can assert on the result.
        return dynamic_cast<GameScene*>(harness.stage().getRunningScene()->getChildren().front().get());
    }
};

// Looks at the lowest 30 levels, which fill bands 0 to 5. Button indices count from 0, so
// button(0) is level 1.
TEST_F(LevelSceneTest, LevelsStandEvenlyOnOneContinuousWindingPath) {
    openMap();
    // Level 1 at the bottom, on the centre line of the path.
    ASSERT_TRUE(button(0));
    EXPECT_NEAR(centreInColumn(*button(0)).x, 330, 1e-3);
    EXPECT_NEAR(centreInColumn(*button(0)).y, 100, 1e-3);

    std::vector<float> gaps;
    for (int level = 0; level < 30; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(button(level) && button(level)->isVisible());
        const Vec2 at = centreInColumn(*button(level));
        // On the path drawn by its own band.
        float nearest = 1e9f;
        // Five levels stand on each band, so index 7 belongs to band 1. The nearest piece is
        // searched for because a button may stand anywhere along the curve.
        for (const auto& [a, b] : pathPieces(*band(level / 5))) {
            nearest = std::min(nearest, distanceToSegment(at, a, b));
        }
        EXPECT_LT(nearest, 1.5f);
        // Only the even bands start a comparison; each is paired with the odd band above it, so
        // index 3 is checked against 8 and the highest pair is 24 with 29.
        if (level % 10 < 5) {
            // The same slot one band up: mirrored about the centre line.
            const Vec2 above = centreInColumn(*button(level + 5));
            // 660 is twice the centre line's 330: a button 100 to the right of it, at 430, has its
            // partner at 230.
            EXPECT_NEAR(above.x, 660 - at.x, 1e-3);
            EXPECT_NEAR(above.y, at.y + 200, 1e-3);
        }
        if (level > 0) {
            gaps.push_back(at.distance(centreInColumn(*button(level - 1))));
        }
    }
    // The 29 gaps include those that cross from one band to the next, so uneven spacing at a
    // border shows up here too. Straight-line distances vary a little along a curve, hence the 20
    // percent.
    const float mean = std::accumulate(gaps.begin(), gaps.end(), 0.0f) / float(gaps.size());
    for (float gap : gaps) {
        EXPECT_NEAR(gap, mean, 0.2f * mean);
    }
    // Each band's path ends exactly where the next one's begins, on the
    // centre line (odd bands draw theirs turned round, top first).
    auto nearestEnd = [&](const Bezier& b, Vec2 point) {
        // Because odd bands run from top to bottom, the end at a given border may be the first
        // piece's start or the last piece's end; taking the nearer of the two serves both kinds.
        const auto pieces = pathPieces(b);
        return std::min(pieces.front().first.distance(point), pieces.back().second.distance(point));
    };
    // Checks six borders, from y = 300 between bands 0 and 1 up to 1300 between bands 5 and 6,
    // each from both sides.
    for (int b = 0; b < 6; ++b) {
        SCOPED_TRACE(b);
        const Vec2 border(330, 100 + 200 * float(b + 1));
        EXPECT_LT(nearestEnd(*band(b), border), 0.5f);
        EXPECT_LT(nearestEnd(*band(b + 1), border), 0.5f);
    }
}

// There are 999 levels but whole bands of five slots, so the last band with levels has one slot
// left over, and bands 200 and 201 above it carry path only.
TEST_F(LevelSceneTest, NothingStandsBeyondTheLastLevel) {
    Config::levelUnlocked.set(999);
    openMap();
    EXPECT_FLOAT_EQ(map->getUnlockRatio(), 1);
    // Scrolling up the map moves the column down, so getBottomY() is its lowest position, reached
    // at ratio 1 with the last level in view; getTopY() is its highest, at ratio 0 with level 1.
    EXPECT_FLOAT_EQ(columnY(), map->getBottomY());
    for (int level = 995; level < 999; ++level) {
        ASSERT_TRUE(button(level));
        EXPECT_TRUE(button(level)->isVisible()) << level;
    }
    // Band 199 holds indices 995 to 999. Index 998 is level 999, so the button at 999 exists but
    // has to stay hidden.
    EXPECT_FALSE(button(999)->isVisible());
    for (int b : {200, 201}) {
        ASSERT_TRUE(band(b)) << b;
        for (const LevelBtn* each : band(b)->getButtons()) {
            EXPECT_FALSE(each->isVisible()) << each->getLevel();
        }
    }
}

TEST_F(LevelSceneTest, ButtonsShowLocksStarsAndBestTimes) {
    winLevels(4);
    // The times are set as multiples of each level's own par, so the expected stars hold whatever
    // the par values are. They are written before openMap(), so the map starts out with them.
    const float par[] = {LevelData::getLevel(0).seconds, LevelData::getLevel(1).seconds,
                         LevelData::getLevel(2).seconds, LevelData::getLevel(3).seconds};
    // Best times earning 3, 2, 1 and (far beyond three times par) no star.
    const float best[] = {par[0], 1.5f * par[1], 2.5f * par[2], 10 * par[3]};
    for (int i = 0; i < 4; ++i) {
        Config::levelSaveData[size_t(i)].bestTime = best[i];
    }
    openMap();

    const auto* lit = engine::FrameCache::shared().getSpriteFrameByName("kelv1_star0_0.png");
    // Spells a button's stars as three characters: 1 for lit, 0 for shown but unlit, and a dash
    // for hidden or absent. The null test comes first because getStar() can return no sprite for a
    // button that shows none.
    auto stars = [&](LevelBtn* b) {
        std::string out;
        for (int i = 1; i <= 3; ++i) {
            engine::Sprite* star = b->getStar(i, false);
            out += !star || !star->isVisible() ? '-' : star->getSpriteFrame() == lit ? '1' : '0';
        }
        return out;
    };
    // A level won without earning a star gives 000, with its stars shown unlit, while a level not
    // yet won gives dashes. Both the next level to play and the locked ones have dashes; only the
    // enabled state and title colour tell them apart.
    const struct {
        int level;
        bool enabled;
        const char* stars;
        bool record;
    } cases[] = {
        {0, true, "111", true},   {1, true, "110", true},    {2, true, "100", true},
        {3, true, "000", true},   {4, true, "---", false},  // the next level to play
        {5, false, "---", false}, {29, false, "---", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        LevelBtn* b = button(c.level);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->getButton()->isEnabled(), c.enabled);
        SpriteLabel* title = b->getLblTitle(false);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->getColor(),
                  c.enabled ? (engine::Color3B{16, 16, 32}) : (engine::Color3B{160, 160, 192}));
        EXPECT_EQ(stars(b), c.stars);
        // The number sits 8 higher on a button that also shows a best time, and exactly at the
        // label point otherwise.
        const Vec2 raised = b->getLabelPoint() + Vec2(0, c.record ? 8.0f : 0.0f);
        EXPECT_EQ(title->getPosition(), raised);
        SpriteLabel* time = b->getLblRecord(false);
        // A missing label and a hidden one both count as showing no record.
        EXPECT_EQ(time && time->isVisible(), c.record);
    }
    // Each star's centre 45 above the number, fanned by 40 degrees.
    LevelBtn* won = button(0);
    for (int i = 1; i <= 3; ++i) {
        engine::Sprite* star = won->getStar(i, false);
        // Stars 1, 2 and 3 are turned by -40, 0 and 40 degrees. Rotation is clockwise from
        // straight up, so sine gives x and cosine gives y: star 3 is about 28.9 right of and 34.5
        // above the label point.
        EXPECT_FLOAT_EQ(star->getRotation(), float(i - 2) * 40);
        const float angle = engine::degreesToRadians(star->getRotation());
        const Vec2 expected = won->getLabelPoint() + Vec2(45 * std::sin(angle), 45 * std::cos(angle));
        const Vec2 centre = won->convertToNodeSpace(onScreen(*star));
        EXPECT_NEAR(centre.x, expected.x, 0.01f) << i;
        EXPECT_NEAR(centre.y, expected.y, 0.01f) << i;
    }
    // A button re-targeted from a won level to an open one drops its record.
    won->setLevel(4);
    // Buttons are reused as bands are recycled, so state left from the earlier level must go:
    // stars, record label and the raised title.
    EXPECT_EQ(stars(won), "---");
    EXPECT_FALSE(won->getLblRecord(false)->isVisible());
    EXPECT_EQ(won->getLblTitle(false)->getPosition(), won->getLabelPoint());
}

TEST_F(LevelSceneTest, TapStartsALevelButADragOfMoreThan50DoesNot) {
    winLevels(2);
    openMap();
    const Vec2 level2 = onScreen(*button(1));
    // Out 60 and back: the finger lifts on the button, but it dragged.
    harness.fingerDown(0, level2);
    // The finger ends where it began, so only the farthest point of the gesture, 60 away, can tell
    // this drag from a tap.
    harness.fingerMove(0, level2 + Vec2(60, 0));
    harness.fingerMove(0, level2);
    harness.fingerUp(0, level2);
    harness.step();
    EXPECT_TRUE(mapRunning());

    // Out 40 and back still counts as a tap.
    harness.fingerDown(0, level2);
    harness.fingerMove(0, level2 + Vec2(40, 0));
    harness.fingerUp(0, level2);
    harness.step();
    ASSERT_TRUE(runningGame());
    // gLevel counts from 0, so 1 is the second level.
    EXPECT_EQ(gLevel, 1);
    EXPECT_GE(effectsPlayed("sound/btn.mp3"), 1);

    // A locked level gives no click.
    harness.stage().popScene();
    harness.advance(0.5);
    // With two levels won, indices 0 and 1 are done and 2 is open, which makes index 3 the first
    // locked one.
    harness.tap(onScreen(*button(3)));
    harness.step();
    EXPECT_TRUE(mapRunning());
}

TEST_F(LevelSceneTest, PullsPastEitherEndResistAndSpringBackIn0_3s) {
    Config::levelUnlocked.set(999);
    const struct {
        const char* name;
        float ratio;
        float pull;  // finger move per frame, outwards
    } cases[] = {{"below level 1", 0, 20}, {"above the last level", 1, -20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openMap();
        scrollTo(c.ratio);
        const float end = columnY();
        harness.fingerDown(0, Vec2(360, 600));
        harness.fingerMove(0, Vec2(360, 600 + c.pull));
        EXPECT_FLOAT_EQ(columnY(), end + c.pull);  // at the end itself the map still follows
        harness.fingerMove(0, Vec2(360, 600 + 2 * c.pull));
        // The overshoot is 20 after the first move, so the next 20 units of finger travel move the
        // column by 20 / 20 = 1, for a total of 21.
        EXPECT_FLOAT_EQ(columnY(), end + c.pull + c.pull / 20);  // then divided by the overshoot
        harness.fingerMove(0, Vec2(360, 600 + 3 * c.pull));
        // The divisor is the current overshoot, now 21, so the third move adds only about 0.95.
        // The same sums hold with the sign turned at the upper end.
        EXPECT_FLOAT_EQ(columnY(), end + c.pull + c.pull / 20 + c.pull / (20 + 1));
        // The release frame is the spring's first of 18 (0.3 s).
        harness.fingerUp(0, Vec2(360, 600 + 3 * c.pull));
        // Runs frames 2 to 17 of the spring. The column must still be off the end then, and on it
        // after frame 18, which fixes the duration to the frame.
        for (int frame = 2; frame <= 17; ++frame) {
            harness.step();
        }
        EXPECT_NE(columnY(), end);
        harness.step();
        EXPECT_FLOAT_EQ(columnY(), end);
        EXPECT_FALSE(flinging());
        // Each case opens a new map, so the old one is popped and the pop given a frame to take
        // effect.
        harness.stage().popScene();
        harness.step();
    }
}

TEST_F(LevelSceneTest, FlingDeceleratesAt1200AndStopsOnceAFrameMovesUnder3) {
    Config::levelUnlocked.set(999);
    openMap();
    scrollTo(0.05f);  // near the bottom, where floats resolve the steps finely
    harness.fingerDown(0, Vec2(360, 400));
    for (int i = 1; i <= 5; ++i) {
        harness.fingerMove(0, Vec2(360, 400 - 37 * float(i)));
    }
    // Five samples 37 apart: 4 moves of 37 units a frame over 5 samples.
    const float start = columnY();
    harness.fingerUp(0, Vec2(360, 215));
    // The moves alone give -4 * 37 * 60 / 5 = -1776 units a second. The 20 is one frame of
    // braking, 1200 / 60, which the release frame has already taken off, leaving -1756.
    EXPECT_NEAR(LevelScene::_flingSpeed, -4 * 37 * 60 / 5 + 20, 0.5f);
    // The release frame itself moves the column, so its step is recorded before the loop begins.
    std::vector<float> steps{columnY() - start};
    // Starting near 29 units a frame and losing a third of a unit each time, the fling lasts about
    // 80 frames. The limit of 200 makes one that does not stop fail the assertion below instead of
    // hanging.
    while (flinging() && steps.size() < 200) {
        const float before = columnY();
        harness.step();
        steps.push_back(columnY() - before);
    }
    ASSERT_FALSE(flinging());
    ASSERT_GT(steps.size(), 10u);
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        EXPECT_LE(steps[i], -3) << i;
        // Braking of 1200 units per second squared shortens the step by 1200 / 3600, a third of a
        // unit, from one frame to the next.
        EXPECT_NEAR(steps[i + 1] - steps[i], 1200.0f / 3600, 2e-3) << i;
    }
    // The last step is the first one shorter than 3: it is still carried out, and then the fling
    // ends.
    EXPECT_GT(steps.back(), -3);
    const float stopped = columnY();
    harness.advance(1);
    EXPECT_FLOAT_EQ(columnY(), stopped);
}

TEST_F(LevelSceneTest, APauseBetweenMovesStartsANewFlingGesture) {
    Config::levelUnlocked.set(999);
    openMap();
    scrollTo(0.5f);
    // With processor time standing still, a pause can only be noticed in real time. The clock is
    // declared before the object that puts it in use, so it is destroyed after it.
    IdleProcessorClock idle(harness.clock());
    engine::ScopedClock useIdle(idle);
    harness.fingerDown(0, Vec2(360, 400));
    for (int i = 1; i <= 4; ++i) {
        // These four quick moves of 50 would give the release a clear speed if they were still
        // counted after the pause.
        harness.fingerMove(0, Vec2(360, 400 + 50 * float(i)));
    }
    harness.advance(0.25);  // the finger rests
    harness.fingerMove(0, Vec2(360, 601));
    harness.fingerUp(0, Vec2(360, 601));
    // Only the sample after the pause counts: one sample, no speed.
    EXPECT_EQ(LevelScene::_flingSpeed, 0);
    EXPECT_FALSE(flinging());
}

TEST_F(LevelSceneTest, WheelScrollsBy60AStepAndSpringsBackPastAnEnd) {
    Config::levelUnlocked.set(999);
    openMap();
    scrollTo(0.5f);
    const float middle = columnY();
    harness.wheel(Vec2(360, 600), -2);
    // A negative wheel step lowers the column and so scrolls up the map. The position must be the
    // same half a second later, as inside the range nothing springs back.
    EXPECT_FLOAT_EQ(columnY(), middle - 120);
    harness.advance(0.5);
    EXPECT_FLOAT_EQ(columnY(), middle - 120);

    scrollTo(0);
    harness.wheel(Vec2(360, 600), 1);
    // A full step is 60; the looser bound only asks for a clear overshoot beyond the end, before
    // the spring, which takes 0.3 s, brings the column back.
    EXPECT_GT(columnY(), map->getTopY() + 50);
    harness.advance(0.35);
    EXPECT_FLOAT_EQ(columnY(), map->getTopY());
}

TEST_F(LevelSceneTest, AnOpenDialogKeepsTheWheelOffTheMap) {
    Config::levelUnlocked.set(999);
    openMap();
    scrollTo(0.5f);
    const float middle = columnY();
    map->getConfigMsgBox()->open(true);
    harness.advance(0.5);
    harness.wheel(Vec2(360, 600), -2);
    harness.wheel(Vec2(40, 1100), 3);
    harness.advance(0.5);
    EXPECT_FLOAT_EQ(columnY(), middle);

    map->getConfigMsgBox()->close(false);
    // No time is advanced after close(false), so the map has to take the wheel again as soon as
    // the dialog is closed.
    harness.wheel(Vec2(360, 600), -2);
    EXPECT_FLOAT_EQ(columnY(), middle - 120);
}

TEST_F(LevelSceneTest, TabReachesTheSettingsButtonAndEnterPressesIt) {
    openMap();
    KeyFocus& focus = map->screenFocus();
    harness.key(engine::KeyCode::Tab);
    // The button's place in the Tab order is left open. The limit of 60 more presses lets the
    // assertion below report a button that cannot be reached, instead of looping for ever.
    for (int i = 0; i < 60 && focus.focused() != map->getSettingBtn(); ++i) {
        harness.key(engine::KeyCode::Tab);
    }
    ASSERT_EQ(focus.focused(), map->getSettingBtn());
    harness.key(engine::KeyCode::Return);
    harness.advance(0.5);
    ConfigMsgBox* settings = map->getConfigMsgBox();
    EXPECT_FALSE(settings->isClosed());
    // Opening the dialog by key puts its focus on the music switch, which is why a single Down
    // reaches the effects switch.
    EXPECT_EQ(settings->keyFocus().focused(), settings->getMusicSwitch());
    // Down to the effects switch; Enter flips it.
    const bool effects = Config::gameSaveData.effectsOn != 0;
    harness.key(engine::KeyCode::Down);
    harness.key(engine::KeyCode::Return);
    harness.advance(0.5);
    EXPECT_EQ(Config::gameSaveData.effectsOn != 0, !effects);
    // The second Enter must have gone to the dialog alone and not have started a level behind it.
    EXPECT_TRUE(mapRunning());
}

TEST_F(LevelSceneTest, UnlockRatioPutsTheFrontierAFifthUpAndClamps) {
    // n = 1180 / 200 * 5 levels fit in one screen height.
    const float n = 1180.0f / 200 * 5;
    // n is 29.5, so 0.4 * n is 11.8 levels. For 500 the ratio is 488.2 / 969.5, about 0.504. For
    // 11 the numerator is negative and clamps to 0; for 990 it is 978.2, more than 969.5, and
    // clamps to 1.
    const struct {
        uint32_t unlocked;
        float ratio;
    } cases[] = {{1, 0}, {11, 0}, {500, (500 - 0.4f * n) / (999 - n)}, {990, 1}, {999, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unlocked);
        Config::levelUnlocked.set(c.unlocked);
        openMap();
        EXPECT_NEAR(map->getUnlockRatio(), c.ratio, 1e-5);
        EXPECT_FLOAT_EQ(columnY(), map->getLevelNodePosByRatio(c.ratio).y);
        // On a newly opened map the thumb and the frontier marker stand at the same point of the
        // track.
        EXPECT_EQ(map->getUnlockMarker()->getPosition(), map->getScrollBarPosByRatio(map->getUnlockRatio()));
        EXPECT_EQ(map->getScrollBar()->getPosition(), map->getScrollBarPosByRatio(map->getUnlockRatio()));
        harness.stage().popScene();
        harness.step();
    }
}

TEST_F(LevelSceneTest, ThumbScrollsSnapsToTheFrontierAndCountsInTens) {
    Config::levelUnlocked.set(500);
    openMap();
    const float frontier = map->getUnlockRatio();
    const float range = map->getThumbHighY() - map->getThumbLowY();
    engine::ImageView* thumb = map->getScrollBar();
    const Vec2 grip = onScreen(*thumb);
    harness.fingerDown(0, grip);
    ASSERT_TRUE(map->getTips()->isVisible());
    harness.advance(0.2);
    EXPECT_EQ(thumb->getOpacity(), 255);
    // The label is the level at the ratio rounded down to tens: 0.5036 * 999 is about 503, and
    // integer division by 10 and back gives 500.
    EXPECT_EQ(map->getTipsLabel()->getString(), std::to_string(int(frontier * 999) / 10 * 10));

    // The column must stand exactly at the frontier although the thumb was pulled slightly past
    // it. The later moves are also given from the grip point, so 0.02 is clearly outside the
    // snapping distance.
    harness.fingerMove(0, grip + Vec2(0, 0.008f * range));  // within 0.01: snaps
    EXPECT_FLOAT_EQ(columnY(), map->getLevelNodePosByRatio(frontier).y);
    harness.fingerMove(0, grip + Vec2(0, 0.02f * range));
    // The ratio is read back from the thumb's position, which shows that column and thumb agree
    // without relying on the finger's exact place.
    const float ratio = (thumb->getPositionY() - map->getThumbLowY()) / range;
    EXPECT_GT(ratio - frontier, 0.01f);
    EXPECT_FLOAT_EQ(columnY(), map->getLevelNodePosByRatio(ratio).y);
    // Past the top of the track: the thumb stops there, the map at its end.
    harness.fingerMove(0, grip + Vec2(0, range));
    EXPECT_FLOAT_EQ(thumb->getPositionY(), map->getThumbHighY());
    EXPECT_FLOAT_EQ(columnY(), map->getBottomY());
    EXPECT_EQ(map->getTipsLabel()->getString(), "990");
    // The map has just jumped from its middle to its end in a single move, so the whole pool must
    // have been given new places at once.
    expectBandsFollowTheColumn();
    harness.fingerUp(0, grip + Vec2(0, range));
    harness.advance(0.25);
    EXPECT_FALSE(map->getTips()->isVisible());
    EXPECT_EQ(thumb->getOpacity(), 96);

    // The star on the track slides back to the frontier.
    harness.tap(onScreen(*map->getUnlockMarker()));
    harness.advance(0.25);
    EXPECT_FLOAT_EQ(columnY(), map->getLevelNodePosByRatio(frontier).y);
    expectBandsFollowTheColumn();

    // The pairs stand on either side of a step: 0.0099 * 999 is 9.89 and shows 0, while 0.0101 *
    // 999 is 10.09 and shows 10. At ratio 1, 999 rounds down to 990.
    const struct {
        float ratio;
        int shown;
    } tens[] = {{0, 0}, {0.0099f, 0}, {0.0101f, 10}, {0.5f, 490}, {0.999f, 990}, {1, 990}};
    for (const auto& t : tens) {
        EXPECT_EQ(LevelScene::tipsLevelForRatio(t.ratio), t.shown) << t.ratio;
    }
}

TEST_F(LevelSceneTest, FlingsToTheTopAndBackKeepASmallPoolAndDrawEachPathOnce) {
    Config::levelUnlocked.set(999);
    openMap();
    scrollTo(0);
    std::vector<std::pair<const Bezier*, const engine::Node*>> paths;
    // Remembers each band's path node before any scrolling, so that the end of the test can tell
    // whether recycling a band kept its path or built another.
    for (const Bezier* b : map->getBandPool()) {
        paths.emplace_back(b, b->getPathNode()->getChildByName("path"));
    }
    // Bands that can be on the screen at once (1180 / 200, plus a part
    // band), and three more.
    const size_t most = 7 + 3;
    // Goes to the far end first and then back. The finger moves down to bring higher levels into
    // view, hence the swipe against the sign of the direction.
    for (float direction : {1000.0f, -1000.0f}) {
        const float goal = direction > 0 ? map->getBottomY() : map->getTopY();
        for (int swipes = 0; std::fabs(columnY() - goal) > 1 && swipes < 6; ++swipes) {
            swipe(-direction);
            // By the fling test's formula a swipe gives about 4 * 200 * 60 / 5 = 9600 units a
            // second, which braking ends within 8 s, or 480 frames; 900 is a limit, not an
            // expected length.
            for (int frame = 0; flinging() && frame < 900; ++frame) {
                harness.step();
                ASSERT_LE(map->getBandPool().size(), most);
                expectBandsFollowTheColumn();
            }
            // Gives a fling that ran past the end time for the 0.3 s spring before the position is
            // compared.
            harness.advance(0.4);
        }
        EXPECT_NEAR(columnY(), goal, 1);
    }
    for (const auto& [b, path] : paths) {
        // The same node means the path was not rebuilt when its band moved, and a single child
        // means no further copy was stacked on it.
        EXPECT_EQ(b->getPathNode()->getChildByName("path"), path);
        EXPECT_EQ(b->getPathNode()->getChildrenCount(), 1u);
    }
}

TEST_F(LevelSceneTest, AWinThroughTheGameScreenShowsOnTheMapAndALossChangesNothing) {
    openMap();
    // Plays `level` from its button: opens every mine-free cell, or digs up
    // a mine; then the result dialog's return button leads back to the map.
    auto playAndReturn = [&](int level, bool win) {
        harness.tap(onScreen(*button(level)));
        harness.step();
        GameScene* game = runningGame();
        ASSERT_TRUE(game);
        harness.advance(2);
        GameSheet* sheet = game->getZone()->getSheet();
        // The mine map has a fixed row length of 30 whatever the number of columns in play, so
        // cell (4, 2) is entry 64. A value of -1 marks a mine.
        auto isMine = [&](int x, int y) { return sheet->getData()._mineMap[size_t(y * 30 + x)] == -1; };
        bool dug = false;
        for (int y = 0; y < sheet->getRows(); ++y) {
            for (int x = 0; x < sheet->getCols(); ++x) {
                // To win, each cell without a mine is opened in turn. To lose, only the first mine
                // met is dug up, and the flag keeps the remaining ones untouched.
                if (win && !isMine(x, y)) {
                    sheet->openCell(x, y);
                } else if (!win && !dug && isMine(x, y)) {
                    sheet->touchCellEndInDigMode(x, y);
                    dug = true;
                }
            }
        }
        if (win) {
            ASSERT_TRUE(sheet->checkWin());
        }
        // Lets the end of the game play out until the result dialog is open and its button can be
        // tapped.
        harness.advance(8);
        auto* result = dynamic_cast<WinMsgBox*>(game->getMsgBoxByName("WinMsgBox"));
        ASSERT_TRUE(result && !result->isClosed());
        harness.tap(onScreen(*result->getReturnButton()));
        harness.advance(1);
        ASSERT_TRUE(mapRunning());
    };

    playAndReturn(0, true);
    const auto record = Config::findLevelData(0);
    ASSERT_NE(record, Config::levelSaveData.end());
    // The expected stars are worked out from the saved record, so the check does not depend on how
    // long the simulated win took.
    const int earned = calcStar(*record);
    std::string lit;
    for (int i = 1; i <= 3; ++i) {
        engine::Sprite* star = button(0)->getStar(i, false);
        ASSERT_TRUE(star && star->isVisible());
        lit +=
            star->getSpriteFrame() == engine::FrameCache::shared().getSpriteFrameByName("kelv1_star0_0.png")
                ? '1'
                : '0';
    }
    // Lit stars come first: two earned stars give 110.
    EXPECT_EQ(lit, std::string(size_t(earned), '1') + std::string(size_t(3 - earned), '0'));
    ASSERT_TRUE(button(0)->getLblRecord(false));
    EXPECT_TRUE(button(0)->getLblRecord(false)->isVisible());
    EXPECT_TRUE(button(1)->getButton()->isEnabled());
    // One win opens exactly one further level.
    EXPECT_FALSE(button(2)->getButton()->isEnabled());

    playAndReturn(1, false);
    // A lost level leaves no record at all, and the checks below show that it stays playable and
    // opens nothing new.
    EXPECT_EQ(Config::findLevelData(1), Config::levelSaveData.end());
    EXPECT_FALSE(button(1)->getStar(1, false) && button(1)->getStar(1, false)->isVisible());
    EXPECT_TRUE(button(1)->getButton()->isEnabled());
    EXPECT_FALSE(button(2)->getButton()->isEnabled());
}

TEST_F(LevelSceneTest, HeadBarTakesItsTouchesOpensTheSettingsAndLeavesTheMap) {
    Config::levelUnlocked.set(999);
    openMap();
    scrollTo(0.5f);
    const float y = columnY();
    // The drag begins in the head bar and ends 300 lower, over the map. The column must not
    // follow, because the touch belongs to where it began.
    harness.drag(Vec2(200, 1200), Vec2(200, 900));
    EXPECT_FLOAT_EQ(columnY(), y);

    harness.tap(onScreen(*map->getSettingBtn()));
    harness.advance(0.5);
    ConfigMsgBox* settings = map->getConfigMsgBox();
    EXPECT_FALSE(settings->isClosed());
    // The back key closes the dialog first, then leaves.
    harness.key(engine::KeyCode::Back);
    harness.advance(0.5);
    EXPECT_TRUE(settings->isClosed());
    EXPECT_TRUE(mapRunning());

    harness.tap(onScreen(*map->getReturnBtn()));
    harness.step();
    EXPECT_FALSE(mapRunning());

    // Opens the map again to show that, with no dialog open, the first press of the back key
    // leaves at once.
    openMap();
    harness.key(engine::KeyCode::Back);
    harness.step();
    EXPECT_FALSE(mapRunning());
}

TEST_F(LevelSceneTest, TheSettingsButtonAsksForAnAdvertisementAndALevelButtonDoesNot) {
    winLevels(2);
    RecordingHost host;
    openMap();
    // Drops the calls logged while the map was opening, so the next comparison sees only those
    // caused by the tap.
    host.take();
    harness.tap(onScreen(*map->getSettingBtn()));
    EXPECT_EQ(host.take(), (std::vector<std::string>{"hideBanner()", "hasNativeAd()", "showAdvertise()"}));
    harness.key(engine::KeyCode::Back);
    harness.advance(0.5);
    host.take();

    harness.tap(onScreen(*button(1)));
    harness.step();
    ASSERT_TRUE(runningGame());
    const std::vector<std::string> calls = host.take();
    // Starting a level may make other calls to the host; only the request for an advertisement is
    // ruled out.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showAdvertise()"), 0);
}

TEST_F(LevelSceneTest, SixCloudsDriftAcrossBelowTheHeadBarAndComeBack) {
    openMap();
    const auto* cloudFrame = engine::FrameCache::shared().getSpriteFrameByName("kelv1_main_cloud1_0.png");
    std::vector<engine::Sprite*> clouds;
    // The clouds are recognised by their sprite frame, as the map's children include other nodes.
    for (const auto& child : map->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        if (sprite && sprite->getSpriteFrame() == cloudFrame) {
            clouds.push_back(sprite);
        }
    }
    ASSERT_EQ(clouds.size(), 6u);
    // Starting far to the left keeps the first frame from counting as a return, since no cloud can
    // be further left than that.
    std::vector<float> lastX(clouds.size(), -1e9f);
    std::vector<bool> cameBack(clouds.size(), false);
    // The longest crossing takes 60 s and the longest rest 5 s.
    for (int frame = 0; frame < 66 * 60; ++frame) {
        harness.step();
        for (size_t i = 0; i < clouds.size(); ++i) {
            const engine::Sprite* cloud = clouds[i];
            EXPECT_GE(cloud->getPositionY(), 50);
            EXPECT_LE(cloud->getPositionY(), 1180 - 114);
            // A crossing starts at x = -150 and covers 1100, so it ends at 950; the small margin
            // allows for float rounding.
            EXPECT_LE(cloud->getPositionX(), -150 + 1100 + 1e-3f);
            EXPECT_LT(cloud->getLocalZOrder(), 0) << "behind the levels";
            // Clouds drift to the right, so a smaller x than in the frame before means that a new
            // crossing has begun. Once set, the flag stays set.
            cameBack[i] = cameBack[i] || cloud->getPositionX() < lastX[i];
            lastX[i] = cloud->getPositionX();
        }
        // Stops at the first bad frame; otherwise one misplaced cloud could repeat its message
        // over up to 3960 frames.
        if (HasFailure()) {
            return;
        }
    }
    for (size_t i = 0; i < clouds.size(); ++i) {
        EXPECT_TRUE(cameBack[i]) << "cloud " << i << " started a second crossing";
    }
}

}  // namespace
