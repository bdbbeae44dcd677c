// The monkey on the whole game from the program's start: fixed seeds that
// must wander through every screen and dialog with every check kept, the
// same seed replaying the same run, the checks themselves catching a leak
// and a dead end, and the long run of scripts/soak.sh.
//
// The long run: KELVARA_MONKEY_SECONDS of real time, or exactly
// KELVARA_MONKEY_STEPS steps (a replay), of seed KELVARA_MONKEY_SEED;
// KELVARA_MONKEY_TRACE=1 prints every step's gesture and where it ended.

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "crash_note.h"
#include "engine/host_bridge.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/settings_store.h"
#include "monkey.h"
#include "records/save.h"
#include "screen_name.h"
#include "screens/app_delegate.h"
#include "screens/level_scene.h"
#include "support/game_launch.h"
#include "support/process_memory.h"
#include "support/screens_fixture.h"

namespace {

// Steps between two returns to the main menu with their checks.
constexpr int kHomeEvery = 80;

using testing::HasSubstr;

// The messages of the failures `body` adds, caught instead of failing the test.
template <class Body>
std::string failuresOf(Body body) {
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter catching(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        body();
    }
    std::string messages;
    for (int i = 0; i < results.size(); ++i) {
        messages += results.GetTestPartResult(i).message();
        messages += "\n";
    }
    return messages;
}

long fromEnvironment(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atol(value) : fallback;
}

// The log's last lines only: a long run logs a line on every back key on
// the menu (the host has no rating page), which kept would grow the memory
// the run reports. Lines may come from worker threads (the saves).
class RecentLog {
public:
    RecentLog()
        : _previous(engine::setLogSink([this](std::string_view line) {
              std::lock_guard lock(_mutex);
              _lines.emplace_back(line);
              if (_lines.size() > kKept) {
                  _lines.pop_front();
              }
          })) {}
    ~RecentLog() { engine::setLogSink(std::move(_previous)); }
    std::string text() {
        std::lock_guard lock(_mutex);
        std::string all;
        for (const std::string& line : _lines) {
            all += "  " + line + "\n";
        }
        return all;
    }

private:
    static constexpr size_t kKept = 20;
    std::mutex _mutex;
    std::deque<std::string> _lines;
    engine::LogSink _previous;
};

class MonkeyRun : public ScreensTest {
protected:
    // The game as started afresh, with a data directory of its own, and a
    // monkey on it.
    struct Session {
        Harness harness;
        AppDelegate app;
        std::optional<monkey::Monkey> monkey;
    };

    void TearDown() override {
        session.reset();
        monkey::setCrashNote("");
        Config::gameMode = 0;
        gLevel = gDifficulty = 0;
        ScreensTest::TearDown();
    }

    void start(uint32_t seed) {
        session.reset();
        EXPECT_TRUE(AppDelegate::finish());
        freshProcess();
        engine::SettingsStore::setDataDirectory((dir_ / ("run" + std::to_string(++runs))).string());
        engine::seedRandom(seed);
        srand48(long(seed));
        session = std::make_unique<Session>();
        launchGame(session->harness, (dir_ / "start.png").string());
        srand48(long(seed));  // the launch seeded it from the time of day
        // A host with a rating page, as on a phone: back on the main menu
        // asks it, so the monkey's run of the program never ends by a yes.
        engine::HostBridge::registerStaticMethod(engine::kHostActivityClass, "hasRatingPage", "()I",
                                                 [](std::span<const engine::HostValue>) { return 1; });
        session->monkey.emplace(session->harness, session->app, seed);
    }

    // Runs the monkey of `seed` for `steps` steps or until `seconds` of real
    // time have passed (0: no limit) or a check failed; returns the steps
    // made. Every failure names the seed and the step, and how to replay it.
    int run(uint32_t seed, long steps, double seconds = 0, bool progress = false) {
        start(seed);
        if (HasFatalFailure()) {
            return 0;
        }
        monkey::Monkey& m = *session->monkey;
        RecentLog log;
        const auto began = std::chrono::steady_clock::now();
        auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        };
        long step = 0;
        for (; (steps <= 0 || step < steps) && (seconds <= 0 || elapsed() < seconds); ++step) {
            const std::string replay = "seed " + std::to_string(seed) + ", step " + std::to_string(step) +
                                       " (replay: scripts/soak.sh --games 0 --seed " + std::to_string(seed) +
                                       " --steps " + std::to_string(step + 1) + ")";
            monkey::setCrashNote("monkey: died at " + replay + " on " + m.where());
            SCOPED_TRACE("monkey " + replay);
            const bool home = (step + 1) % kHomeEvery == 0;
            const std::string& gesture = home ? std::string("back to the menu") : m.step();
            if (home) {
                m.checkHome();
            }
            if (HasFailure()) {
                std::printf("monkey: failed at %s after %s, on %s; the log's last lines:\n%s", replay.c_str(),
                            gesture.c_str(), m.where().c_str(), log.text().c_str());
                break;
            }
            if (std::getenv("KELVARA_MONKEY_TRACE")) {
                std::printf("%ld %s -> %s\n", step, gesture.c_str(), m.where().c_str());
                std::fflush(stdout);
            }
            if (progress && (step + 1) % 100000 == 0) {
                report(step + 1, elapsed());
            }
        }
        if (progress && step % 100000 != 0) {
            report(step, elapsed());
        }
        return int(step);
    }

    void report(long steps, double seconds) {
        const monkey::Monkey& m = *session->monkey;
        std::printf(
            "monkey: %ld steps, %.0f s, %.1f steps/s, rss %ld kB, peak rss %ld kB, %d endless games, "
            "%d levels won, %zu screens seen, digest %016llx\n",
            steps, seconds, seconds > 0 ? double(steps) / seconds : 0.0, processMemoryKb("VmRSS:"),
            processMemoryKb("VmHWM:"), m.endlessGames(), m.levelsWon(), m.visits().size(),
            static_cast<unsigned long long>(m.digest()));
        std::fflush(stdout);
    }

    std::unique_ptr<Session> session;
    int runs = 0;
};

TEST_F(MonkeyRun, FixedSeedsWanderThroughEveryScreenKeepingEveryCheck) {
    std::map<std::string, int> seen;
    int endlessGames = 0;
    int levelsWon = 0;
    for (const uint32_t seed : {1u, 2u, 3u}) {
        run(seed, 1000);
        if (HasFailure()) {
            return;
        }
        for (const auto& [where, steps] : session->monkey->visits()) {
            seen[where] += steps;
        }
        endlessGames += session->monkey->endlessGames();
        levelsWon += session->monkey->levelsWon();
    }
    std::string all;
    for (const auto& [where, steps] : seen) {
        all += "  " + where + ": " + std::to_string(steps) + "\n";
    }
    auto reached = [&](const std::string& part) {
        for (const auto& entry : seen) {
            if (entry.first.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    for (const char* where : {"menu", "menu + DiffcultChooseMsgBox", "menu + ConfigMsgBox", "map",
                              "map + ConfigMsgBox", "game easy", "game medium", "game hard", "game level",
                              "+ WinMsgBox", "+ ExitMsgBox", "+ RestartGameMsgBox"}) {
        EXPECT_TRUE(reached(where)) << where << " never showed; steps per screen:\n" << all;
    }
    EXPECT_GT(endlessGames, 0);
    EXPECT_GT(levelsWon, 0);
}

TEST_F(MonkeyRun, TheSameSeedReplaysTheSameRun) {
    run(11, 150);
    const uint64_t first = session->monkey->digest();
    run(11, 150);
    EXPECT_EQ(session->monkey->digest(), first);
    run(12, 150);
    EXPECT_NE(session->monkey->digest(), first);
}

TEST_F(MonkeyRun, ChecksCatchALeftBehindListenerADeadEndAndImpossibleRecords) {
    start(5);
    ASSERT_FALSE(HasFatalFailure());
    monkey::Monkey& m = *session->monkey;
    Harness& h = session->harness;
    m.checkHome();  // the baseline

    // A map that forgets a listener it registered.
    h.stage().pushScene(LevelScene::createScene());
    h.advance(1);
    ASSERT_EQ(m.where(), "map");
    h.stage().getEventDispatcher().addCustomEventListener("CE_FORGOTTEN", [] {});
    EXPECT_THAT(failuresOf([&] { m.checkHome(); }), HasSubstr("left behind on the main menu"));

    // A screen with no way back.
    engine::RefPtr<engine::Scene> deadEnd = engine::Scene::create();
    deadEnd->addChild(engine::Layer::create());
    h.stage().pushScene(deadEnd);
    h.advance(1);
    EXPECT_THAT(failuresOf([&] { m.checkHome(); }), HasSubstr("stuck"));
    h.stage().popScene();
    h.advance(1);

    // More wins than games.
    Config::gameSaveData.wins[1] = Config::gameSaveData.games[1] + 1;
    EXPECT_THAT(failuresOf([&] { m.step(); }), HasSubstr("after.wins[d]) <= (after.games[d])"));
}

// The long run of scripts/soak.sh, with its figures every 100,000 steps.
TEST_F(MonkeyRun, Long) {
    const long seconds = fromEnvironment("KELVARA_MONKEY_SECONDS", 0);
    const long steps = fromEnvironment("KELVARA_MONKEY_STEPS", 0);
    if (seconds <= 0 && steps <= 0) {
        GTEST_SKIP() << "set KELVARA_MONKEY_SECONDS or KELVARA_MONKEY_STEPS";
    }
    const auto seed = uint32_t(fromEnvironment("KELVARA_MONKEY_SEED", 7));
    run(seed, steps, steps > 0 ? 0.0 : double(seconds), true);
}

}  // namespace
