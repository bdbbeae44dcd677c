/*
 * Exercises runDetached() in its two modes: on worker threads, or queued until
 * runPendingDetached() runs the tasks on the calling thread. waitForDetached() finishes the work
 * in either mode, within a time limit, and says whether anything is left. The mode and the workers
 * belong to the whole process, so each test has to hand them back idle. Further tests cover tasks
 * that throw, tasks that outlast the wait and a process that may not start threads.
 */
#include "engine/detached.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/store_fixture.h"

namespace {

using namespace std::chrono_literals;

class DetachedTest : public StoreTest {
protected:
    // Goes back to the default for the other tests and lets the remaining tasks finish before the
    // base fixture is taken down.
    void TearDown() override {
        engine::setDetachedMode(engine::DetachedMode::Threads);
        EXPECT_TRUE(engine::waitForDetached(5s));
        StoreTest::TearDown();
    }
};

TEST_F(DetachedTest, ThreadsRunAtOnceAndAreWaitedFor) {
    // Every task blocks until all have started: only true parallel threads get there.
    constexpr int kTasks = 6;
    // The tasks use these locals by reference, so they must be done before the test returns; the
    // wait below sees to that.
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> ranOnCaller{false};
    for (int i = 0; i < kTasks; ++i) {
        engine::runDetached([&] {
            ranOnCaller = ranOnCaller || std::this_thread::get_id() == caller;
            ++started;
            while (started.load() < kTasks) {
                std::this_thread::yield();
            }
            // Keeps the tasks busy a little after all have started, so the wait has something to
            // wait for.
            std::this_thread::sleep_for(20ms);
            ++finished;
        });
    }
    EXPECT_TRUE(engine::waitForDetached(5s));
    EXPECT_EQ(finished.load(), kTasks);
    EXPECT_FALSE(ranOnCaller.load());
    EXPECT_EQ(engine::detachedInFlight(), 0u);
}

// Linux lists one entry per thread of the process in this directory.
std::size_t threadsOfThisProcess() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                                  std::filesystem::directory_iterator()));
}

TEST_F(DetachedTest, WaitLeavesNoThreadBehind) {
    // Idle workers left by earlier tests would otherwise be counted in `before`.
    ASSERT_TRUE(engine::waitForDetached(5s));
    // ThreadSanitizer's runtime starts a thread of its own with the first
    // thread the program makes; let that happen before counting.
    std::thread([] {}).join();
    const std::size_t before = threadsOfThisProcess();
    // Bursts that find earlier workers idle, and overlapping ones that need new threads.
    for (int burst = 0; burst < 5; ++burst) {
        std::atomic<int> done{0};
        for (int i = 0; i < 4; ++i) {
            engine::runDetached([&done] {
                std::this_thread::sleep_for(2ms);
                ++done;
            });
        }
        // `done` lives for one burst only, so the loop must not move on while a task still has to
        // count itself.
        while (done.load() < 4) {
            std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_GT(threadsOfThisProcess(), before) << "finished workers wait a while for more work";
    EXPECT_TRUE(engine::waitForDetached(5s));
    // A joined thread can stay listed for a moment while the kernel finishes
    // its exit; a worker left idle would stay for its whole two-second life.
    const auto settle = std::chrono::steady_clock::now() + 500ms;
    // Gives up after 500 ms, well short of an idle worker's two seconds, so a worker left behind
    // cannot pass by simply running out its time.
    while (threadsOfThisProcess() > before && std::chrono::steady_clock::now() < settle) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(threadsOfThisProcess(), before);
}

TEST_F(DetachedTest, WaitIsBoundedAndSaysWhatIsLeft) {
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    // The task holds its own copy of the future, so it does not depend on the test's local
    // variable.
    engine::runDetached([gate] { gate.wait(); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(engine::waitForDetached(50ms));
    // Far more than the 50 ms asked for, to leave room for a slow machine while still catching a
    // wait without a bound.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // A wait that runs out of time does not drop the task; it still counts as in flight.
    EXPECT_EQ(engine::detachedInFlight(), 1u);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("1 detached task(s) still running"), std::string::npos) << logLines()[0];
    release.set_value();
    EXPECT_TRUE(engine::waitForDetached(5s));
}

TEST_F(DetachedTest, EndOfFrameModeRunsQueuedTasksInOrderOnTheCaller) {
    engine::setDetachedMode(engine::DetachedMode::EndOfFrame);
    std::vector<int> order;
    const auto caller = std::this_thread::get_id();
    bool allOnCaller = true;
    // `order` needs no lock, because in this mode the tasks run one after another on this thread.
    auto note = [&](int n) {
        order.push_back(n);
        allOnCaller = allOnCaller && std::this_thread::get_id() == caller;
    };
    engine::runDetached([&] { note(1); });
    engine::runDetached([&] {
        note(2);
        // Task 3 is already queued when task 2 runs, so this one goes behind it and the order is
        // 1, 2, 3, 4.
        engine::runDetached([&] { note(4); });  // queued during the run: same frame
    });
    engine::runDetached([&] { note(3); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(engine::detachedInFlight(), 3u);
    engine::runPendingDetached();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(allOnCaller);
    // The shutdown wait runs what is still queued.
    engine::runDetached([&] { note(5); });
    // Even a limit of zero runs the queued task, since the work is done on the caller and not
    // awaited.
    EXPECT_TRUE(engine::waitForDetached(0ms));
    EXPECT_EQ(order.back(), 5);
}

TEST_F(DetachedTest, WithoutAThreadTheTaskRunsOnTheCaller) {
    // With the workers gone, no idle one could take the task, and a new thread has to be tried.
    ASSERT_TRUE(engine::waitForDetached(5s));
    // A child that may not start threads: an unprivileged user whose process
    // limit it has already reached.
    const pid_t child = startChild([this] {
        const rlimit one{1, 1};
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group. Exit code 2 tells the parent that the setup failed, which skips the test.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0) {
            return 2;
        }
        const auto caller = std::this_thread::get_id();
        bool onCaller = false;
        // A plain bool is enough here: when no thread can be started, the task has already run by
        // the time runDetached() returns.
        engine::runDetached([&] { onCaller = std::this_thread::get_id() == caller; });
        const bool ok = onCaller && engine::detachedInFlight() == 0 && logLines().size() == 1 &&
                        logLines()[0].find("cannot start a thread") != std::string::npos;
        return ok ? 0 : 1;
    });
    const int status = waitChild(child);
    if (status == 2) {
        GTEST_SKIP() << "cannot drop privileges here";
    }
    EXPECT_EQ(status, 0);
}

TEST_F(DetachedTest, AThrowingTaskIsLoggedAndHarmless) {
    // An exception that leaves a thread's function ends the whole program, so it has to be caught
    // around the task. The second task shows that later work still runs.
    engine::runDetached([] { throw std::runtime_error("disk on fire"); });
    std::atomic<bool> later{false};
    engine::runDetached([&] { later = true; });
    EXPECT_TRUE(engine::waitForDetached(5s));
    EXPECT_TRUE(later.load());
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("disk on fire"), std::string::npos);
}

}  // namespace
