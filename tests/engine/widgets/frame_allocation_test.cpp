// Widgets in steady state add no heap allocation to a frame: this program
// counts every operator new. AddressSanitizer provides operator new itself
// (and checks new/delete pairs through it), so under it the count is not
// taken and the test is skipped.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/button.h"
#include "engine/scroll_view.h"
#include "widget_stage.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCounting = false;
#else
constexpr bool kCounting = true;

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

using engine::RefPtr;

TEST(WidgetFrames, GlidingScrollViewWithButtonsAndImagesAllocatesNothingPerFrame) {
    if (!kCounting) {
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

    const long before = gAllocations.load();
    ASSERT_GT(before, 0);  // the counting operator new is the one in use
    for (int i = 0; i < 20; ++i) {
        s.step();
    }
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_TRUE(view->isAutoScrolling());
}

}  // namespace
