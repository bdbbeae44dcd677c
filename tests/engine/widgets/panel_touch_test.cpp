/*
 * Sends simulated fingers at panels and checks which one claims the touch, which events and clicks
 * result, and where a background is drawn. Each test builds a fresh headless stage, adds its
 * panels, plays a touch sequence, then reads the recorded events, click counts and highlight.
 * Tests that need screen geometry run a frame first, because the draw list is filled by drawing.
 * Fingers use design points with y up while draw-list vertices have y down, hence the 1280 - y
 * conversions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/panel.h"
#include "widget_stage.h"

using engine::Panel;
using engine::RefPtr;
using engine::TouchEventType;
using engine::Vec2;
using engine::Widget;

namespace {

// A touch-enabled 200 x 100 panel at (100, 100) that records its touch events
// and clicks.
struct RecordingPanel {
    RefPtr<Panel> panel = Panel::create();
    std::vector<TouchEventType> events;
    int clicks = 0;

    explicit RecordingPanel(engine::Node* parent, int z = 0) {
        panel->setContentSize({200, 100});
        panel->setPosition(100, 100);
        panel->setTouchEnabled(true);
        // Both handlers capture this, so the recorder must stay at its address and outlive any
        // touch sent to the panel, even though the scene refers to the panel as well.
        panel->setTouchHandler([this](Widget*, TouchEventType type) { events.push_back(type); });
        panel->setClickHandler([this](Widget*) { ++clicks; });
        parent->addChild(panel, z);
    }
};

TEST(WidgetTouch, ClickOnlyWhenReleasedInsideAndHighlightFollowsTheFinger) {
    widget_test::WidgetStage s;
    RecordingPanel p(s.scene);

    s.down({150, 150});
    EXPECT_TRUE(p.panel->isHighlighted());
    s.move({400, 150});  // outside
    EXPECT_FALSE(p.panel->isHighlighted());
    s.move({160, 160});  // back inside
    EXPECT_TRUE(p.panel->isHighlighted());
    s.up({160, 160});
    EXPECT_FALSE(p.panel->isHighlighted());
    EXPECT_EQ(p.clicks, 1);
    // Leaving the frame and coming back both arrive as Moved; nothing is cancelled while the
    // finger is still down.
    EXPECT_EQ(p.events, (std::vector{TouchEventType::Began, TouchEventType::Moved, TouchEventType::Moved,
                                     TouchEventType::Ended}));

    p.events.clear();
    s.down({150, 150});
    s.move({400, 150});
    // Where the finger lifts decides the outcome: x = 400 is beyond the right edge at 300, so the
    // press ends in Cancelled and the count stays at 1.
    s.up({400, 150});
    EXPECT_EQ(p.clicks, 1);
    EXPECT_EQ(p.events.back(), TouchEventType::Cancelled);

    p.events.clear();
    s.down({150, 150});
    // A cancel gives no click even though the finger is still inside the frame.
    s.cancel({150, 150});
    EXPECT_EQ(p.clicks, 1);
    EXPECT_EQ(p.events, (std::vector{TouchEventType::Began, TouchEventType::Cancelled}));
}

TEST(WidgetTouch, WidgetsThatCannotTakeTheTouchDoNotClaimIt) {
    struct Case {
        const char* name;
        void (*setUp)(Panel&, engine::Node& parent);
    };
    const Case cases[] = {
        {"touch disabled", [](Panel& p, engine::Node&) { p.setTouchEnabled(false); }},
        {"disabled", [](Panel& p, engine::Node&) { p.setEnabled(false); }},
        {"invisible", [](Panel& p, engine::Node&) { p.setVisible(false); }},
        {"invisible parent", [](Panel&, engine::Node& parent) { parent.setVisible(false); }},
    };
    for (const Case& c : cases) {
        widget_test::WidgetStage s;
        // A node between scene and panel gives the last case a parent to hide. It keeps its
        // default position, so the panel still lies under (150, 150).
        RefPtr<engine::Node> holder = engine::Node::create();
        s.scene->addChild(holder);
        RecordingPanel p(holder);
        // Runs after the recorder has switched touch on, so each case takes one condition away
        // from a panel that would otherwise click.
        c.setUp(*p.panel, *holder);
        s.tap({150, 150});
        EXPECT_EQ(p.clicks, 0) << c.name;
        EXPECT_TRUE(p.events.empty()) << c.name;
    }
}

TEST(WidgetTouch, BrightIsOnlyALook) {
    widget_test::WidgetStage s;
    RecordingPanel p(s.scene);
    p.panel->setBright(false);
    s.tap({150, 150});
    EXPECT_EQ(p.clicks, 1);
}

TEST(WidgetTouch, DisablingDuringAPressCancelsIt) {
    widget_test::WidgetStage s;
    RecordingPanel p(s.scene);
    s.down({150, 150});
    // The highlight must go at once, without waiting for the finger; the later release inside the
    // frame must not revive the press.
    p.panel->setEnabled(false);
    EXPECT_FALSE(p.panel->isHighlighted());
    s.up({150, 150});
    EXPECT_EQ(p.clicks, 0);
    EXPECT_EQ(p.events.back(), TouchEventType::Cancelled);
}

TEST(PanelTouch, TouchEnabledPanelOnTopSwallowsUnlessToldNotTo) {
    struct Case {
        bool topTouchEnabled;
        bool topSwallows;
        bool lowerHears;
    };
    // The last row shows that swallowing counts for nothing while touch is disabled: the lower
    // panel hears the tap although the top one is set to swallow.
    const Case cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        widget_test::WidgetStage s;
        RecordingPanel lower(s.scene, 0);
        RecordingPanel top(s.scene, 1);
        top.panel->setTouchEnabled(c.topTouchEnabled);
        top.panel->setSwallowTouches(c.topSwallows);
        s.tap({150, 150});
        const std::string label =
            "touch " + std::to_string(c.topTouchEnabled) + " swallow " + std::to_string(c.topSwallows);
        EXPECT_EQ(top.clicks, c.topTouchEnabled ? 1 : 0) << label;
        EXPECT_EQ(lower.clicks, c.lowerHears ? 1 : 0) << label;
    }
}

TEST(PanelTouch, SecondFingerOnAPressedPanelDoesNotFallThrough) {
    widget_test::WidgetStage s;
    RecordingPanel lower(s.scene, 0);
    RecordingPanel top(s.scene, 1);
    s.harness.fingerDown(0, {150, 150});
    // Finger 1 taps while finger 0 holds the top panel. The tap must neither click that panel, nor
    // end its press, nor reach the lower panel; the click comes when finger 0 lifts.
    s.harness.tap({160, 160}, 1);
    EXPECT_EQ(lower.clicks, 0);
    EXPECT_EQ(top.clicks, 0);
    EXPECT_TRUE(top.panel->isHighlighted());
    s.harness.fingerUp(0, {150, 150});
    EXPECT_EQ(top.clicks, 1);
    EXPECT_EQ(lower.clicks, 0);
}

TEST(PanelTouch, ClippingPanelHidesItsChildrenOutsideItsFrame) {
    widget_test::WidgetStage s;
    RefPtr<Panel> clip = Panel::create();
    clip->setContentSize({100, 100});
    clip->setClippingEnabled(true);
    s.scene->addChild(clip);
    RecordingPanel child(clip);
    child.panel->setPosition(50, 0);  // covers x 50 ... 250, the clip only 0 ... 100

    s.tap({120, 50});  // inside the child, outside the clip
    EXPECT_EQ(child.clicks, 0);
    s.tap({80, 50});  // inside both
    EXPECT_EQ(child.clicks, 1);
}

TEST(WidgetTouch, WidgetTurnedIn3DIsHitWhereItIsSeen) {
    widget_test::WidgetStage s;
    RecordingPanel p(s.scene);
    p.panel->setContentSize({400, 200});
    // Turning about the centre keeps the middle at (360, 640), so the flat rectangle spans y 540
    // to 740 and both edges move towards 640.
    p.panel->setAnchorPoint({0.5f, 0.5f});
    p.panel->setPosition(360, 640);
    // A panel without a background draws nothing, and this test reads the turned edges from the
    // drawn vertices.
    p.panel->setBackgroundColor({0, 0, 0});
    p.panel->setRotation3D({60, 0, 0});
    s.step();
    // The top and bottom edges on screen (pixels, y down; one pixel per point here).
    const auto& vertices = s.stage.getDrawList().vertices();
    ASSERT_EQ(vertices.size(), 4u);
    // Relies on the vertex order of the quad: the last vertex is on the top edge, the first on the
    // bottom edge. Both values are copied here, before later frames can refill the list.
    const float top = 1280 - vertices[3].y;
    const float bottom = 1280 - vertices[0].y;
    ASSERT_LT(top, 740 - 20);  // foreshortened: well below the flat top edge
    ASSERT_GT(bottom, 540 + 20);

    s.tap({360, top + 5});  // inside the flat rectangle, above the turned one
    s.tap({360, bottom - 5});
    EXPECT_EQ(p.clicks, 0);
    s.tap({360, top - 5});
    s.tap({360, bottom + 5});
    EXPECT_EQ(p.clicks, 2);

    // Seen from the side the panel covers no area, so even a tap on its centre misses and the
    // count stays at 2.
    p.panel->setRotation3D({90, 0, 0});  // edge-on
    s.tap({360, 640});
    EXPECT_EQ(p.clicks, 2);
}

TEST(PanelDraw, BackgroundUsesItsOwnOpacityTimesTheDisplayedOne) {
    widget_test::WidgetStage s;
    RefPtr<Panel> panel = Panel::create();
    panel->setContentSize({100, 50});
    panel->setPosition(10, 20);
    s.scene->addChild(panel);
    s.step();
    EXPECT_EQ(s.stage.getDrawList().quadCount(), 0);  // no background type: nothing drawn

    panel->setBackgroundColor({190, 199, 201});
    panel->setBackgroundColorOpacity(159);
    panel->setOpacity(128);
    s.step();
    const auto& vertices = s.stage.getDrawList().vertices();
    ASSERT_EQ(vertices.size(), 4u);
    for (const engine::Vertex& v : vertices) {
        EXPECT_EQ(v.r, 190);
        EXPECT_EQ(v.g, 199);
        EXPECT_EQ(v.b, 201);
        // Integer division drops the fraction: 159 * 128 = 20352, and 20352 / 255 gives 79.
        EXPECT_EQ(v.a, 159 * 128 / 255);
    }
    // Screen pixels, y down: the panel covers x 10 ... 110, design y 20 ... 70.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Taking the extremes over all four vertices keeps this check independent of their order.
    for (const engine::Vertex& v : vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_FLOAT_EQ(minX, 10);
    EXPECT_FLOAT_EQ(maxX, 110);
    EXPECT_FLOAT_EQ(minY, 1280 - 70);
    EXPECT_FLOAT_EQ(maxY, 1280 - 20);
}

}  // namespace
