// The clock module's fake and the engine's random generator.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/clock.h"
#include "engine/random.h"

using namespace engine;

namespace {

// Puts a fake clock behind the global clock functions for one scope, checks that wall, processor
// and monotonic time advance together, then checks that the real clock answers again.
TEST(Clock, FakeClockReplacesTheSystemClockUntilRestored) {
    const WallTime before = wallClock();
    {
        FakeClock fake;
        // Declared after the fake, so it is destroyed first and the fake outlives its use.
        ScopedClock use(fake);
        const WallTime start = wallClock();
        EXPECT_EQ(start.seconds, 1700000000);
        fake.advance(1.25);
        fake.advance(-5);  // ignored
        const WallTime later = wallClock();
        EXPECT_EQ(later.seconds, 1700000001);
        EXPECT_EQ(later.microseconds, 250000);
        EXPECT_EQ(processorClock(), kProcessorTicksPerSecond * 5 / 4);
        EXPECT_EQ(monotonicClock(), 1250000);
    }
    const WallTime after = wallClock();
    EXPECT_GE(after.toSeconds(), before.toSeconds()) << "the system clock is back";
    // A real time near the present passes; a value in the wrong unit would be far too large.
    EXPECT_LT(after.seconds, 1700000000 + 100LL * 365 * 86400);
    const int64_t first = monotonicClock();
    EXPECT_GE(monotonicClock(), first);
}

// The fixed seed makes the statistical limits below repeatable: they either hold on each run or on
// none.
TEST(Random, UniformInUnitIntervalAndRepeatableBySeed) {
    seedRandom(42);
    std::vector<float> first;
    float low = 1, high = 0, sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float r = randomUnit();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        low = std::min(low, r);
        high = std::max(high, r);
        sum += r;
        if (i < 5) {
            first.push_back(r);
        }
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
    // The mean of 20000 uniform draws strays by about 0.002, so 0.01 is a wide margin.
    EXPECT_NEAR(sum / 20000, 0.5f, 0.01f);
    seedRandom(42);
    for (float expected : first) {
        EXPECT_EQ(randomUnit(), expected);
    }
}

}  // namespace
