// The touch trace behind the map's fling: its speed, its five samples, and
// the pause that starts a new gesture, told by real time.

#include "screens/touch_trace.h"

#include <gtest/gtest.h>

#include "harness/harness.h"
#include "idle_processor_clock.h"

namespace {

using engine::Vec2;

TEST(TouchTrace, SpeedIsTheSumOfMovesPerFrameOverTheNumberOfSamples) {
    Harness harness;
    TouchTrace trace;
    EXPECT_EQ(trace.getVelocity(), Vec2(0, 0));
    EXPECT_EQ(trace.push(Vec2(100, 100)), 1);
    EXPECT_EQ(trace.getVelocity(), Vec2(0, 0));
    harness.step();
    trace.push(Vec2(110, 130));
    harness.step();
    trace.push(Vec2(120, 160));
    // Two moves of (10, 30) per frame at 60 frames per second, over 3 samples.
    EXPECT_FLOAT_EQ(trace.getVelocity().x, 2 * 10 * 60 / 3.0f);
    EXPECT_FLOAT_EQ(trace.getVelocity().y, 2 * 30 * 60 / 3.0f);
    for (int i = 0; i < 4; ++i) {
        harness.step();
        EXPECT_EQ(trace.push(Vec2(120, 160)), std::min(4 + i, 5));
    }
    EXPECT_EQ(trace.getVelocity(), Vec2(0, 0));  // the moving samples are gone
    trace.clear();
    EXPECT_TRUE(trace.samples().empty());
}

TEST(TouchTrace, APauseOfMoreThanTwoFramesStartsANewTrace) {
    Harness harness;
    IdleProcessorClock idle(harness.clock());
    engine::ScopedClock useIdle(idle);
    const struct {
        int framesApart;
        int kept;
    } cases[] = {{1, 3}, {2, 3}, {3, 1}, {30, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesApart);
        TouchTrace trace;
        trace.push(Vec2(0, 0));
        harness.step();
        trace.push(Vec2(0, 10));
        for (int i = 0; i < c.framesApart; ++i) {
            harness.step();
        }
        EXPECT_EQ(trace.push(Vec2(0, 20)), c.kept);
    }
}

}  // namespace
