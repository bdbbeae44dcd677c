// Record saving: what the main thread pays for Config::saveData with every
// record dirty and 999 level records (the copies and the hand-off to the
// workers), and what a worker pays to compress and store the level list.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "config/config.h"
#include "engine/detached.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "records/save.h"

namespace {

// A store in a fresh temporary directory for the whole program, and a full
// set of records; log lines (one per list save) are dropped.
struct Setup {
    Setup() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvara-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
        engine::SettingsStore::setDataDirectory(dir);
        engine::setLogSink([](std::string_view) {});
        Config::levelSaveData.resize(999);
        for (uint32_t i = 0; i < 999; ++i) {
            Config::levelSaveData[i] = {1, {}, i, 12.0f + static_cast<float>(i) * 0.37f};
        }
        Config::levelUnlocked.set(1000);
    }
    ~Setup() {
        engine::waitForDetached(std::chrono::seconds(10));
        engine::SettingsStore::setDataDirectory("");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
};

Setup& setup() {
    static Setup instance;
    return instance;
}

// Arg 0: the workers of the previous round wait for more work (saves in
// quick succession). Arg 1: they have ended, so each save starts a thread
// (saves further apart than the workers' idle life, as when leaving screens).
void BM_SaveDataOnTheMainThread(benchmark::State& state) {
    setup();
    const bool threadsEnded = state.range(0) == 1;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Config::bGameSaveDirty = true;
        Config::bLevelSaveDirty = true;
        const auto start = Clock::now();
        Config::saveData();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // The workers' time is not the main thread's; let them finish between rounds.
        Save::waitForSaves(std::chrono::seconds(10));
        if (threadsEnded) {
            engine::waitForDetached(std::chrono::seconds(10));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // back to waiting for work
        }
    }
}
// Fixed count: each round also waits for three durable commits.
BENCHMARK(BM_SaveDataOnTheMainThread)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

void BM_CompressLevelList(benchmark::State& state) {
    setup();
    std::vector<uint8_t> block;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Save::encodeList(Config::levelSaveData, block));
    }
    state.counters["bytes"] = static_cast<double>(block.size());
}
BENCHMARK(BM_CompressLevelList)->Unit(benchmark::kMicrosecond);

// One durable commit of the compressed list (synchronous=FULL: bound by fsync).
void BM_StoreLevelList(benchmark::State& state) {
    setup();
    std::vector<uint8_t> block;
    Save::encodeList(Config::levelSaveData, block);
    auto store = Save::getStoreInstance();
    for (auto _ : state) {
        std::lock_guard lock(Save::_mutex);
        benchmark::DoNotOptimize(store->setBinary(kLevelSaveKey, block));
    }
}
BENCHMARK(BM_StoreLevelList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
