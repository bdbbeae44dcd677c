// The game clock through a real stage and scheduler, with the fake clock
// moved frame by frame as a player's device would see time pass.

#include "minefield/my_timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/clock.h"
#include "engine/stage.h"

namespace {

class MyTimerTest : public ::testing::Test {
protected:
    // Runs frames of 1/60 s for `seconds`, moving the clock with each.
    void advance(double seconds) {
        const float dt = 1.0f / 60.0f;
        for (double t = 0; t + 1e-9 < seconds; t += dt) {
            clock.advance(dt);
            stage.step(dt);
        }
    }

    engine::FakeClock clock;
    engine::ScopedClock useClock{clock};
    engine::Stage stage;
    std::vector<double> ticks;
    int finished = 0;
    MyTimer timer;
};

TEST(MyTimerFormat, RoundsToSecondsAndAddsHoursFromOneHourOn) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},        {-0.05, "00:00"},      {59.4, "00:59"},      {59.5, "01:00"},
        {3599, "59:59"},     {3599.4, "59:59"},     {3599.5, "01:00:00"}, {3600, "01:00:00"},
        {86399, "23:59:59"}, {360000, "100:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MyTimer::format(c.seconds), c.text) << c.seconds;
    }
}

TEST(MyTimerFormat, TimevalConversionTruncates) {
    engine::WallTime time;
    MyTimer::secondToTimeval(time, 12.3456789);
    EXPECT_EQ(time.seconds, 12);
    EXPECT_EQ(time.microseconds, 345678);
    EXPECT_DOUBLE_EQ(MyTimer::timevalToSecond({7, 250000}), 7.25);
}

TEST_F(MyTimerTest, CountUpTicksAfterTheDelayThenEverySecond) {
    timer.schedule([&](double s) { ticks.push_back(s); }, 0.1, 1.0, 0.0, MyTimer::COUNT_UP, nullptr);
    advance(0.05);
    EXPECT_TRUE(ticks.empty());
    advance(3.1);
    ASSERT_EQ(ticks.size(), 4u);
    // The delay itself is not counted: the first tick reads about 0.
    EXPECT_NEAR(ticks[0], 0.0, 0.02);
    EXPECT_NEAR(ticks[3], 3.0, 0.02);
}

TEST_F(MyTimerTest, CountDownEndsAtExactlyZeroAndFinishesOnce) {
    timer.schedule([&](double s) { ticks.push_back(s); }, 0.1, 1.0, 5.0, MyTimer::COUNT_DOWN,
                   [&] { ++finished; });
    advance(10);
    ASSERT_EQ(ticks.size(), 6u);
    for (size_t i = 0; i + 1 < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i], 5.0 - double(i), 0.02);
    }
    // The tick that finds less than 0.2 s left reports 0, not what is left.
    EXPECT_EQ(ticks.back(), 0.0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timer.isScheduled());
}

TEST_F(MyTimerTest, CountDownWithLessThanAFifthLeftReadsZero) {
    timer.schedule([&](double s) { ticks.push_back(s); }, 0.0, 1.0, 1.15, MyTimer::COUNT_DOWN,
                   [&] { ++finished; });
    advance(1.05);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0], 0.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(MyTimerTest, PausedSpanIsNotCounted) {
    timer.schedule([&](double s) { ticks.push_back(s); }, 0.1, 1.0, 0.0, MyTimer::COUNT_UP, nullptr);
    advance(2.5);
    timer.pause();
    EXPECT_TRUE(timer.isPaused());
    const size_t before = ticks.size();
    advance(30);
    clock.advance(3600);  // time that passes without frames, too
    EXPECT_EQ(ticks.size(), before);
    timer.resume();
    EXPECT_FALSE(timer.isPaused());
    advance(0.1);
    timer.unschedule();
    // 2.5 s of frames before the pause, less the 0.1 s start delay, plus 0.1 s.
    EXPECT_NEAR(timer.getSecond(), 2.5, 0.02);
}

TEST_F(MyTimerTest, CallsOnATimerThatIsNotScheduledDoNothing) {
    timer.pause();
    EXPECT_FALSE(timer.isPaused());
    timer.resume();
    timer.runTaskOnce();
    timer.unschedule();
    EXPECT_FALSE(timer.isScheduled());
    EXPECT_EQ(timer.getSecond(), 0.0);
}

TEST_F(MyTimerTest, StoppingDuringTheStartDelayStaysJustBelowTheStart) {
    timer.schedule(nullptr, 0.1, 1.0, 0.0, MyTimer::COUNT_UP, nullptr);
    advance(0.05);
    timer.unschedule();
    EXPECT_LT(timer.getSecond(), 0.0);
    EXPECT_GT(timer.getSecond(), -0.1);
    EXPECT_EQ(MyTimer::format(timer.getSecond()), "00:00");
}

TEST_F(MyTimerTest, DestroyingATimerRemovesItsSchedule) {
    {
        MyTimer local;
        local.schedule([&](double s) { ticks.push_back(s); }, 0.0, 0.5, 0.0, MyTimer::COUNT_UP, nullptr);
        advance(0.6);
    }
    const size_t before = ticks.size();
    advance(2);
    EXPECT_EQ(ticks.size(), before);
}

}  // namespace
