// Widgets in steady state add no heap allocation to a frame.

#include <gtest/gtest.h>

#include <vector>

#include "engine/button.h"
#include "engine/scroll_view.h"
#include "support/allocation_counter.h"
#include "widget_stage.h"

namespace {

using engine::RefPtr;

TEST(WidgetFrames, GlidingScrollViewWithButtonsAndImagesAllocatesNothingPerFrame) {
    if (!allocation_counter::available()) {
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    }
    widget_test::WidgetStage s;
    RefPtr<engine::Texture> texture = engine::Texture::create(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));

    RefPtr<engine::ScrollView> view = engine::ScrollView::create();
    view->setContentSize({400, 400});
    view->setPosition(100, 100);
    view->setInnerContainerSize({400, 4000});
    view->setBackgroundColor({190, 199, 201});
    s.scene->addChild(view);
    for (int i = 0; i < 3; ++i) {
        RefPtr<engine::Button> button = engine::Button::create();
        button->getNormalImage()->setSpriteFrame(engine::SpriteFrame::create(texture));
        button->setScale9Enabled(true);
        button->setCapInsets(engine::Rect(20, 20, 24, 24));
        button->setContentSize({300, 90});
        button->setPosition(200, 3950 - 120 * float(i));  // all three inside the frame at the top
        view->addChild(button);
    }

    // A fling: the content glides on under inertia, the scroll bar shows.
    s.dragTo({300, 150}, {300, 200}, 5);
    s.up({300, 200});
    s.step();
    ASSERT_TRUE(view->isAutoScrolling());
    ASSERT_TRUE(view->getVerticalScrollBar()->isVisible());

    const long before = allocation_counter::count();
    ASSERT_GT(before, 0);  // the counting operator new is the one in use
    for (int i = 0; i < 20; ++i) {
        s.step();
    }
    EXPECT_EQ(allocation_counter::count() - before, 0);
    EXPECT_TRUE(view->isAutoScrolling());
}

}  // namespace
