/*
 * Drags, flings and jumps a scroll view on a headless stage and checks where its inner container
 * ends up. An inner y of 400 - h shows the top of the content and 0 shows the bottom, so moving a
 * finger up the screen raises y towards 0. Most expectations are the start offset plus the
 * finger's travel, limited to that range or, with bounce, allowed past it for a while. Glides,
 * bounces and bar fades need frames to pass, so those tests advance the clock between the touch
 * and the check.
 */
#include "engine/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "widget_stage.h"

using engine::Panel;
using engine::RefPtr;
using engine::ScrollDirection;
using engine::ScrollView;
using engine::Vec2;

namespace {

// A 400 x 400 scroll view at (100, 100) over content of `inner` size; the
// range of the inner container is then (400 - w ... 0, 400 - h ... 0).
struct ScrollFixture {
    widget_test::WidgetStage s;
    RefPtr<ScrollView> view = ScrollView::create();

    explicit ScrollFixture(engine::Size inner = {1000, 1000}) {
        view->setContentSize({400, 400});
        view->setPosition(100, 100);
        view->setInnerContainerSize(inner);
        // With inertia off, a release adds no glide, so positions can be compared exactly; tests
        // about gliding switch it on themselves.
        view->setInertiaScrollEnabled(false);
        s.scene->addChild(view);
        s.step();
    }
    Vec2 inner() const { return view->getInnerContainerPosition(); }
};

TEST(ScrollView, StartsWithTheTopLeftOfTheContentInTheFrame) {
    ScrollFixture f;
    EXPECT_EQ(f.inner(), Vec2(0, -600));
    // The origin holds the smallest offsets, 400 - 1000 = -600 on each axis, and the size of 600
    // brings the largest to 0.
    EXPECT_EQ(f.view->getScrollRange(), engine::Rect(-600, -600, 600, 600));
    // Content smaller than the frame is grown to it.
    f.view->setInnerContainerSize({100, 100});
    EXPECT_EQ(f.view->getInnerContainerSize(), engine::Size(400, 400));
    EXPECT_EQ(f.inner(), Vec2(0, 0));
}

TEST(ScrollView, FollowsTheFingerOnlyAlongItsDirection) {
    struct Case {
        ScrollDirection direction;
        Vec2 moved;
    };
    const Case cases[] = {{ScrollDirection::None, {0, 0}},
                          {ScrollDirection::Vertical, {0, 40}},
                          {ScrollDirection::Horizontal, {50, 0}},
                          {ScrollDirection::Both, {50, 40}}};
    for (const Case& c : cases) {
        ScrollFixture f;
        f.view->setDirection(c.direction);
        // Starts mid-range on both axes so that no edge cuts the 50 and 40 points of travel short.
        // The jump works for every direction, None included; the direction limits the finger.
        f.view->jumpToPosition({-300, -300});
        f.s.dragTo({300, 300}, {350, 340}, 5);
        EXPECT_EQ(f.inner(), Vec2(-300, -300) + c.moved) << int(c.direction);
        f.s.up({350, 340});
    }
}

TEST(ScrollView, TouchesOutsideTheFrameDoNotScroll) {
    ScrollFixture f;
    f.view->jumpToPosition({0, -300});
    // The touch belongs to where it began: y = 50 is below the frame's lower edge at 100, so
    // entering the frame later does not start a scroll.
    f.s.dragTo({300, 50}, {300, 150}, 5);  // starts below the frame
    EXPECT_EQ(f.inner(), Vec2(0, -300));
}

TEST(ScrollView, BounceLetsTheContentOvershootAndEasesItBack) {
    ScrollFixture f;
    f.view->setBounceEnabled(true);
    f.s.dragTo({300, 300}, {300, 200}, 5);  // pulls the top of the content down past the frame
    EXPECT_FLOAT_EQ(f.inner().y, -650);     // half of the 100 dragged
    f.s.up({300, 200});
    f.s.advance(0.1f);
    EXPECT_GT(f.inner().y, -650);
    EXPECT_LT(f.inner().y, -600);
    EXPECT_TRUE(f.view->isAutoScrolling());
    // Together with the 0.1 s above this exceeds the whole bounce time, so the content must rest
    // on the edge exactly and the automatic scroll must be over.
    f.s.advance(ScrollView::kBounceBackSeconds);
    EXPECT_EQ(f.inner().y, -600);
    EXPECT_FALSE(f.view->isAutoScrolling());
}

TEST(ScrollView, WithoutBounceTheContentStopsAtTheEdge) {
    ScrollFixture f;
    f.s.dragTo({300, 300}, {300, 200}, 5);
    EXPECT_EQ(f.inner().y, -600);
    // Turning back, the content follows at once: the pull past the edge is not stored.
    f.s.move({300, 250});
    // -600 + 50: had the 100 points pulled past the edge been remembered, the content would still
    // be stuck at -600.
    EXPECT_EQ(f.inner().y, -550);
}

// Flings the content of a tall view upwards at 1800 points per second (30
// points per frame) and lifts the finger, optionally after resting.
ScrollFixture& fling(ScrollFixture& f, float restSeconds) {
    // 150 points in 5 one-frame moves is 30 per frame, or 1800 per second at 60 frames per second.
    f.s.dragTo({300, 200}, {300, 350}, 5);
    f.s.advance(restSeconds);
    f.s.up({300, 350});
    return f;
}

TEST(ScrollView, InertiaGlidesOnAndSlowsDownUntilItStops) {
    ScrollFixture f({400, 4000});
    f.view->setInertiaScrollEnabled(true);
    fling(f, 0);
    const float released = f.inner().y;
    // The release itself costs one frame of decay, so the speed is already slightly below 1800
    // when first read.
    EXPECT_NEAR(f.view->getInertiaVelocity().y, 1800 * std::exp(-ScrollView::kInertiaDecayPerSecond / 60), 1);

    float lastSpeed = f.view->getInertiaVelocity().y;
    float lastY = released;
    int frames = 0;
    // The frame limit keeps a glide that never ends from hanging the test.
    while (f.view->isAutoScrolling() && frames < 600) {
        f.s.step();
        ++frames;
        // The frame that ends the glide is left out, as speed and position need not change in it
        // the way they do in mid-glide.
        if (!f.view->isAutoScrolling()) {
            break;
        }
        EXPECT_LT(f.view->getInertiaVelocity().y, lastSpeed);
        EXPECT_GT(f.inner().y, lastY);
        lastSpeed = f.view->getInertiaVelocity().y;
        lastY = f.inner().y;
    }
    // ln(1800 / 10) / 4 = 1.3 s; the glide covers about v / k = 450 points.
    EXPECT_NEAR(frames / 60.0, 1.3, 0.1);
    // The range here is -3600 to 0 and the release happens near -3450, so 450 points of glide stay
    // far from the edge and nothing cuts the distance short.
    EXPECT_NEAR(f.inner().y - released, 1800 / ScrollView::kInertiaDecayPerSecond, 30);
}

TEST(ScrollView, NoGlideWithoutInertiaOrAfterTheFingerRested) {
    for (bool inertia : {false, true}) {
        ScrollFixture f({400, 4000});
        f.view->setInertiaScrollEnabled(inertia);
        // Each pass removes one condition: first inertia is off and the finger lifts at once, then
        // inertia is on but the finger rests 0.2 s, which uses up its speed.
        fling(f, inertia ? 0.2f : 0);
        const Vec2 released = f.inner();
        f.s.advance(0.5f);
        EXPECT_EQ(f.inner(), released) << "inertia " << inertia;
    }
}

TEST(ScrollView, GlidePastTheEdgeBouncesBackIntoRange) {
    ScrollFixture f({400, 1000});
    f.view->setInertiaScrollEnabled(true);
    f.view->setBounceEnabled(true);
    // Only 100 points from the edge at 0, so the 150-point drag already crosses it and the glide
    // starts outside the range.
    f.view->jumpToPosition({0, -100});
    fling(f, 0);
    f.s.advance(3);
    EXPECT_EQ(f.inner().y, 0);
    EXPECT_FALSE(f.view->isAutoScrolling());
}

TEST(ScrollView, SwitchingTouchOffOnlyPausesFollowingTheFinger) {
    ScrollFixture f;
    f.view->jumpToPosition({0, -300});
    f.s.down({300, 300});
    f.view->setTouchEnabled(false);
    f.s.move({300, 330});
    EXPECT_EQ(f.inner().y, -300);
    f.view->setTouchEnabled(true);
    f.s.move({300, 350});
    // -300 + 20: the move from 330 to 350 counts, while the 30 points made with touch off are
    // dropped rather than caught up.
    EXPECT_EQ(f.inner().y, -280);  // only the move made after switching back on
    f.s.up({300, 350});

    f.view->setTouchEnabled(false);
    f.s.dragTo({300, 300}, {300, 400}, 2);  // a finger that went down while off is not followed
    f.view->setTouchEnabled(true);
    f.s.move({300, 450});
    EXPECT_EQ(f.inner().y, -280);
}

TEST(ScrollView, LeavingTheSceneMidDragLetsGoOfTheFinger) {
    ScrollFixture f;
    f.view->jumpToPosition({0, -300});
    f.s.dragTo({300, 300}, {300, 320}, 2);
    f.view->removeFromParentAndCleanup(false);
    // This release happens while the view is outside the scene, so the view cannot count on it to
    // end the drag.
    f.s.up({300, 320});
    f.s.scene->addChild(f.view);
    f.s.dragTo({300, 300}, {300, 350}, 2);
    // -300 + 20 from the first drag + 50 from the second: the offset survives the removal, and a
    // new finger is followed.
    EXPECT_EQ(f.inner().y, -230);
}

TEST(ScrollView, RemovedWithCleanupAndAddedAgainScrollsAsBefore) {
    ScrollFixture f;
    f.view->setBounceEnabled(true);
    RefPtr<ScrollView> keep = f.view;
    f.view->removeFromParent();
    f.s.scene->addChild(f.view);
    f.s.dragTo({300, 300}, {300, 200}, 5);
    // Reaching -650 shows that touches arrive again; the return to -600 below shows that the
    // per-frame update runs again too.
    EXPECT_FLOAT_EQ(f.inner().y, -650);
    f.s.up({300, 200});
    f.s.advance(0.5);
    EXPECT_EQ(f.inner().y, -600);
}

TEST(ScrollView, DraggingThroughAWidgetCancelsItsPressAndScrolls) {
    ScrollFixture f;
    f.view->jumpToPosition({0, -300});
    RefPtr<Panel> button = Panel::create();
    button->setContentSize({200, 200});
    button->setPosition(50, 350);  // inner space: on screen at (150, 150) ... (350, 350)
    button->setTouchEnabled(true);
    int clicks = 0;
    button->setClickHandler([&](engine::Widget*) { ++clicks; });
    f.view->addChild(button);
    // Children added to the view go into its inner container, which is what makes them move with
    // the content.
    ASSERT_EQ(button->getParent(), f.view->getInnerContainer());

    f.s.tap({250, 250});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.inner().y, -300);

    f.s.dragTo({250, 250}, {250, 290}, 4);
    EXPECT_FALSE(button->isHighlighted());
    // -300 + 40: none of the drag is lost, although it began as a press on the button.
    EXPECT_EQ(f.inner().y, -260);
    f.s.up({250, 290});
    EXPECT_EQ(clicks, 1);
}

TEST(ScrollView, ScrollBarsShowWhileMovingAndFadeAway) {
    ScrollFixture f;
    f.view->setDirection(ScrollDirection::Vertical);
    engine::ImageView* vertical = f.view->getVerticalScrollBar();
    engine::ImageView* horizontal = f.view->getHorizontalScrollBar();
    EXPECT_FALSE(vertical->isVisible());

    f.s.dragTo({300, 300}, {300, 350}, 2);
    EXPECT_TRUE(vertical->isVisible());
    EXPECT_FALSE(horizontal->isVisible());  // not a scrolling direction
    // The frame shows 400 of 1000: the bar is 40% of the 388-point track.
    EXPECT_FLOAT_EQ(vertical->getContentSize().height, 388 * 0.4f);
    f.s.advance(1);  // a resting finger keeps the bar
    EXPECT_TRUE(vertical->isVisible());

    f.s.up({300, 350});
    // The fade starts only after this delay, so the bar must still be visible at its end.
    f.s.advance(ScrollView::kScrollBarHideDelay);
    EXPECT_TRUE(vertical->isVisible());
    f.s.advance(ScrollView::kScrollBarFadeSeconds + 0.05f);
    EXPECT_FALSE(vertical->isVisible());

    // At the bottom of the content the bar sits at the bottom of the track.
    f.view->setScrollBarAutoHideEnabled(false);
    f.view->jumpToBottom();
    f.s.step();
    EXPECT_TRUE(vertical->isVisible());
    // The position is the bar's centre, so subtracting half the height gives its lower end. The
    // 388-point track leaves 12 of the 400 points free, 6 at each end.
    EXPECT_NEAR(vertical->getPositionY() - vertical->getContentSize().height / 2, 6, 1e-3);

    // Content that fits the frame has no bar.
    f.view->setInnerContainerSize({400, 400});
    f.s.step();
    EXPECT_FALSE(vertical->isVisible());
}

TEST(ScrollView, JumpsAndPercentagesStayInRange) {
    ScrollFixture f;
    f.view->setDirection(ScrollDirection::Both);
    f.view->jumpToBottom();
    EXPECT_EQ(f.inner(), Vec2(0, 0));
    f.view->jumpToRight();
    EXPECT_EQ(f.inner(), Vec2(-600, 0));
    f.view->jumpToPercentVertical(50);
    // Halfway through the 600-point vertical range; x keeps the -600 set by the jump before.
    EXPECT_EQ(f.inner(), Vec2(-600, -300));
    f.view->jumpToPosition({500, -5000});
    // Each axis is limited on its own: 500 becomes 0 and -5000 becomes -600.
    EXPECT_EQ(f.inner(), Vec2(0, -600));

    f.view->scrollToBottom(0.5f);
    f.s.advance(0.25f);
    EXPECT_GT(f.inner().y, -600);
    EXPECT_LT(f.inner().y, 0);
    // 0.25 + 0.3 s passes the 0.5 s duration, so the scroll has to end exactly on its target.
    f.s.advance(0.3f);
    EXPECT_EQ(f.inner(), Vec2(0, 0));
}

TEST(ScrollView, ClipsWhatItDrawsToItsFrame) {
    ScrollFixture f;
    RefPtr<Panel> content = Panel::create();
    content->setContentSize({1000, 1000});
    content->setBackgroundColor({10, 20, 30});
    f.view->addChild(content);
    f.s.step();
    const auto& batches = f.s.stage.getDrawList().batches();
    // Without any batch the loop below would pass without checking anything.
    ASSERT_FALSE(batches.empty());
    for (const engine::DrawBatch& batch : batches) {
        EXPECT_TRUE(batch.clipped);
        // The view covers design y 100 to 500; with y down its upper edge is at 1280 - 500 = 780,
        // where the clip rectangle starts.
        EXPECT_EQ(batch.clip, (engine::ClipRect{100, 1280 - 500, 400, 400}));
    }
}

}  // namespace
