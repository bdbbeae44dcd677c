/*
 * Checks the main-thread queue in one test: a worker's tasks run in posting order, and a task
 * posted during a run waits for the next.
 */
#include "engine/main_thread.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MainThreadQueue, RunsTasksInOrderAndLeavesTasksPostedMeanwhileForTheNextRun) {
    engine::discardMainThreadTasks();
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            engine::postToMainThread([&ran, i] { ran.push_back(i); });
        }
    });
    worker.join();
    // The outer task is number 101; its inner task joins the queue only while the first run is
    // under way.
    engine::postToMainThread([&] { engine::postToMainThread([&] { ran.push_back(-1); }); });

    EXPECT_EQ(engine::runMainThreadTasks(), 101u);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(ran[std::size_t(i)], i);
    }
    EXPECT_EQ(engine::runMainThreadTasks(), 1u) << "a task posted by a task waits for the next frame";
    EXPECT_EQ(ran.back(), -1);
    EXPECT_EQ(engine::runMainThreadTasks(), 0u);
}

}  // namespace
