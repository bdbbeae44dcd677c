// Keyed timers and per-frame updates: timing, replacement, cancellation,
// pausing, and changes made from inside callbacks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "harness/harness.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct SchedulerFixture : ::testing::Test {
    Scheduler scheduler;
    int target = 0;  // any address serves as a target
    int frame = 0;
    std::vector<int> runs;  // frames in which the callback ran

    ScheduleCallback recorder() {
        return [this](float) { runs.push_back(frame); };
    }
    void stepFrames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            scheduler.update(kFrame);
        }
    }
};

TEST_F(SchedulerFixture, IntervalRepeatAndDelayDecideTheFramesOfTheRuns) {
    const struct {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> frames;
    } cases[] = {
        {0.05f, 2, 0, {3, 6, 9}},  // repeat 2 = three runs
        {0, 3, 0, {1, 2, 3, 4}},   // interval 0 = every frame
        {0.05f, 1, 0.1f, {6, 9}},  // first after the delay, then every interval
        {0, 0, 0.4f, {24}},        // one-shot
        {1.0f, kRepeatForever, 0.1f, {6, 66, 126}},
        {0.01f, 2, 0, {1, 2, 2}},  // a frame longer than the interval catches up
    };
    for (const auto& c : cases) {
        runs.clear();
        frame = 0;
        scheduler.schedule(recorder(), &target, c.interval, c.repeat, c.delay, false, "k");
        stepFrames(130);
        EXPECT_EQ(runs, c.frames) << "interval " << c.interval << " repeat " << c.repeat << " delay "
                                  << c.delay;
        scheduler.unschedule("k", &target);
    }
}

TEST_F(SchedulerFixture, CallbackGetsTheTimeSinceItsPreviousRun) {
    std::vector<float> given;
    scheduler.schedule([&](float dt) { given.push_back(dt); }, &target, 0.05f, 1, 0.1f, false, "k");
    stepFrames(10);
    ASSERT_EQ(given.size(), 2u);
    EXPECT_NEAR(given[0], 0.1f, 1e-5f);
    EXPECT_NEAR(given[1], 0.05f, 1e-5f);
}

TEST_F(SchedulerFixture, ReschedulingAKeyReplacesItAndRestartsItsTime) {
    int old = 0;
    scheduler.schedule([&](float) { ++old; }, &target, 0.1f, false, "k");
    stepFrames(3);
    scheduler.schedule(recorder(), &target, 0.1f, false, "k");
    stepFrames(12);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(runs, (std::vector<int>{9, 15}));
    // Another target's key of the same name is a different task.
    int other = 0;
    scheduler.schedule(recorder(), &other, 0.1f, false, "k");
    EXPECT_TRUE(scheduler.isScheduled("k", &target));
    scheduler.unschedule("k", &target);
    EXPECT_FALSE(scheduler.isScheduled("k", &target));
    EXPECT_TRUE(scheduler.isScheduled("k", &other));
}

TEST_F(SchedulerFixture, UnschedulingCancelsAndUnknownKeysAreHarmless) {
    scheduler.scheduleOnce(recorder(), &target, 0.1f, "once");
    scheduler.unschedule("missing", &target);
    stepFrames(3);
    scheduler.unschedule("once", &target);
    stepFrames(20);
    EXPECT_TRUE(runs.empty());
}

TEST_F(SchedulerFixture, PausedTargetsTimeDoesNotPass) {
    scheduler.schedule(recorder(), &target, 0.1f, false, "k");
    stepFrames(3);
    scheduler.pauseTarget(&target);
    EXPECT_TRUE(scheduler.isTargetPaused(&target));
    stepFrames(10);
    scheduler.resumeTarget(&target);
    stepFrames(3);
    EXPECT_EQ(runs, (std::vector<int>{16}));

    // Pausing everything pauses only what was running, so undoing it leaves
    // a target paused on its own still paused.
    int other = 0;
    scheduler.schedule([](float) {}, &other, 0.1f, false, "k");
    scheduler.pauseTarget(&other);
    const auto paused = scheduler.pauseAllTargets();
    EXPECT_EQ(paused, (std::vector<const void*>{&target}));
    scheduler.resumeTargets(paused);
    EXPECT_FALSE(scheduler.isTargetPaused(&target));
    EXPECT_TRUE(scheduler.isTargetPaused(&other));
}

TEST_F(SchedulerFixture, CallbacksMayUnscheduleAndRescheduleThemselvesAndOthers) {
    // A self-unscheduling task owns state that must outlive its own call.
    auto state = std::make_shared<std::string>("alive");
    std::string seen;
    scheduler.schedule(
        [this, state, &seen](float) {
            scheduler.unschedule("self", &target);
            seen = *state;  // the callback object is still intact here
        },
        &target, 0, false, "self");
    state.reset();
    int second = 0;
    scheduler.schedule([&](float) { scheduler.unschedule("later", &target); }, &target, 0, false, "first");
    scheduler.schedule([&](float) { ++second; }, &target, 0, false, "later");
    // A task that replaces itself with a new one: the new one starts next frame.
    int generation = 0;
    scheduler.schedule(
        [&](float) {
            ++generation;
            scheduler.schedule(recorder(), &target, 0, false, "renew");
        },
        &target, 0, false, "renew");
    stepFrames(3);
    EXPECT_EQ(seen, "alive");
    EXPECT_FALSE(scheduler.isScheduled("self", &target));
    EXPECT_EQ(second, 0);
    EXPECT_EQ(generation, 1);
    EXPECT_EQ(runs, (std::vector<int>{2, 3}));
}

TEST_F(SchedulerFixture, UpdatesRunAfterTimersInPriorityOrder) {
    std::string order;
    int a = 0, b = 0, c = 0;
    scheduler.scheduleUpdate([&](float) { order += "5"; }, &a, 5, false);
    scheduler.scheduleUpdate([&](float) { order += "-1"; }, &b, -1, false);
    scheduler.scheduleUpdate([&](float) { order += "0"; }, &c, 0, false);
    scheduler.schedule([&](float) { order += "t"; }, &target, 0, false, "timer");
    stepFrames(1);
    EXPECT_EQ(order, "t-105");
    scheduler.unscheduleAllForTarget(&b);
    order.clear();
    stepFrames(1);
    EXPECT_EQ(order, "t05");
}

TEST(NodeSchedules, RunOnlyWhileTheNodeIsInTheRunningSceneAndStopWithIt) {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    auto node = Node::create();
    int runs = 0;
    node->schedule([&](float) { ++runs; }, 0.05f, "tick");
    h.advance(0.5);
    EXPECT_EQ(runs, 0) << "not in a scene yet";
    scene->addChild(node);
    h.advance(0.5);
    EXPECT_EQ(runs, 10);
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled("tick"));
    h.advance(0.5);
    EXPECT_EQ(runs, 10);
}

TEST(NodeSchedules, ACallbackHoldingTheLastReferenceToItsNodeIsSafe) {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    auto node = Node::create();
    scene->addChild(node);
    Node* raw = node.get();
    int runs = 0;
    raw->schedule(
        [keep = node, &runs](float) {
            ++runs;
            keep->removeFromParent();  // unschedules this very callback, which owns the node
        },
        0.05f, "tick");
    node = nullptr;
    h.advance(0.5);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
