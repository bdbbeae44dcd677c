// The speech bubble beside a point: which side it takes, where its text
// sits, and the text wrapping where it would run past the screen's edge.

#include "screens/tips_bubble.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/label.h"
#include "support/dialog_fixture.h"

namespace {

using TipsBubbleTest = DialogTest;

TEST_F(TipsBubbleTest, PointsAtItsPointFromTheSideWithRoomAndWrapsLongTexts) {
    BaseScene* screen = runBaseScreen();
    engine::RefPtr<engine::Node> holder = engine::Node::create();
    screen->addChild(holder);
    // Cancels the offset of the base screen, so that the bubble's position can be compared with
    // the case's numbers directly.
    holder->setPosition(screen->convertToNodeSpace(engine::Vec2(0, 0)));  // world = holder space
    const struct {
        const char* text;
        engine::Vec2 at;
        bool leftOfPoint;
        bool wraps;
    } cases[] = {
        {"990", {600, 300}, true, false},
        {"990", {100, 300}, false, false},
        {"A tip too long to stand on one line beside the point", {400, 700}, true, true},
        {"A tip too long to stand on one line beside the point", {300, 700}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.x);
        engine::ImageView* bubble = createTips(holder.get(), c.text, c.at);
        ASSERT_TRUE(bubble);
        auto* label = bubble->getChildByName<engine::Label>("lbl");
        ASSERT_TRUE(label);
        const engine::Size size = bubble->getContentSize();
        const engine::Size text = label->getContentSize();
        EXPECT_FLOAT_EQ(size.width, text.width + 100);
        // Texts up to 56 high leave the bubble at its least height of 108; beyond that it grows
        // with them.
        EXPECT_FLOAT_EQ(size.height, std::max(text.height + 52, 108.0f));
        EXPECT_EQ(bubble->getAnchorPoint(), c.leftOfPoint ? engine::Vec2(1, 0.5f) : engine::Vec2(0, 0.5f));
        EXPECT_FLOAT_EQ(bubble->getPositionX(), c.at.x + (c.leftOfPoint ? -50 : 50));
        // The anchor is at mid-height, so a taller bubble moves down by half of what it gained and
        // its top edge stays 54 above the point. At a height of 160 the centre drops by 26, and 80
        // - 26 = 54.
        EXPECT_FLOAT_EQ(bubble->getPositionY(), c.at.y - (size.height - 108) / 2);
        EXPECT_EQ(label->getPosition(), engine::Vec2(c.leftOfPoint ? 40 : 65, size.height / 2));
        EXPECT_EQ(bubble->getGlobalZOrder(), 5);
        // The text keeps 160 of room beside the point, within the screen.
        const float room = c.leftOfPoint ? c.at.x - 160 : 720 - (c.at.x + 160);
        // A width of 0 leaves the label unwrapped. At x = 400 the bubble stands left with 400 -
        // 160 = 240 of room, at x = 300 right with 720 - 460 = 260, too little for the long text
        // in both cases.
        EXPECT_EQ(label->getDimensions().width > 0, c.wraps);
        EXPECT_LE(text.width, room + 0.5f);
        if (c.wraps) {
            EXPECT_GT(size.height, 108);
        }
    }
}

}  // namespace
