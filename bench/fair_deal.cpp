// Fair deals: the time to lay an endless board that deduction alone clears
// from its first dig, per difficulty, over 10,000 deals each from random
// first digs. Each deal is timed on its thread's CPU clock, which the other
// programs of a busy machine do not stretch (the wall-clock p99 is shown
// beside it). The program fails when the 99th percentile on any difficulty
// exceeds 50 ms or a deal finds no fair board.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "board/fair_deal.h"

namespace {

constexpr int kDeals = 10000;
constexpr double kP99BudgetMs = 50.0;

struct Difficulty {
    int cols;
    int rows;
    int mines;
};
constexpr Difficulty kDifficulties[] = {{9, 9, 10}, {16, 16, 40}, {22, 22, 100}};

bool gFailed = false;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double percentile(const std::vector<double>& sorted, double p) {
    const size_t at =
        std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
    return sorted[at];
}

void BM_FairDeal(benchmark::State& state) {
    const Difficulty d = kDifficulties[state.range(0)];
    srand48(30 + state.range(0));
    GameData board;
    BoardSolver solver;
    std::vector<double> ms;
    std::vector<double> wallMs;
    ms.reserve(kDeals);
    wallMs.reserve(kDeals);
    long tries = 0;
    bool gaveUp = false;
    for (auto _ : state) {
        const Coord first{static_cast<int>(lrand48() % d.cols), static_cast<int>(lrand48() % d.rows)};
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        const int tried = layFair(board, solver, d.cols, d.rows, d.mines, first);
        ms.push_back(threadCpuMs() - cpuStart);
        wallMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        tries += tried;
        gaveUp = gaveUp || tried == 0;
    }
    std::sort(ms.begin(), ms.end());
    std::sort(wallMs.begin(), wallMs.end());
    const double p99 = percentile(ms, 0.99);
    state.counters["wall_p99_ms"] = percentile(wallMs, 0.99);
    state.counters["p50_ms"] = percentile(ms, 0.50);
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = ms.back();
    state.counters["boards/deal"] = static_cast<double>(tries) / static_cast<double>(ms.size());
    if (gaveUp) {
        gFailed = true;
        state.SkipWithError("a deal found no fair board");
    } else if (p99 > kP99BudgetMs) {
        gFailed = true;
        state.SkipWithError("p99 deal time over 50 ms");
    }
}
BENCHMARK(BM_FairDeal)
    ->ArgName("difficulty")
    ->DenseRange(0, 2)
    ->Iterations(kDeals)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return gFailed ? 1 : 0;
}
