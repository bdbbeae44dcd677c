// Board model and level catalogue: the catalogue build, both deals, a flood and
// a spiral over the largest board. Each benchmark reports the heap allocations
// it makes per iteration; none may allocate per cell, so each has a small
// fixed budget and the program fails when one goes over it.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/game_data.h"
#include "board/level_data.h"
#include "support/allocation_counter.h"

namespace {

bool gOverBudget = false;

// Counts the allocations of the timed loop that follows its construction.
class AllocationCounter {
public:
    AllocationCounter(benchmark::State& state, double budgetPerIteration)
        : _state(state), _budget(budgetPerIteration), _start(allocation_counter::count()) {}

    void finish(int cellsPerIteration) {
        const double perIteration = static_cast<double>(allocation_counter::count() - _start) /
                                    static_cast<double>(_state.iterations());
        _state.counters["allocs/iter"] = perIteration;
        _state.counters["cells"] = cellsPerIteration;
        if (perIteration > _budget) {
            gOverBudget = true;
            _state.SkipWithError("more heap allocations per iteration than the budget");
        }
    }

private:
    benchmark::State& _state;
    double _budget;
    size_t _start;
};

void BM_CatalogueBuild(benchmark::State& state) {
    AllocationCounter counter(state, 1);  // the list itself, reserved once
    for (auto _ : state) {
        benchmark::DoNotOptimize(LevelData::createLevelList());
    }
    counter.finish(0);
}
BENCHMARK(BM_CatalogueBuild);

void BM_EndlessDeal30x30(benchmark::State& state) {
    srand48(1);
    GameData board;
    AllocationCounter counter(state, 0);
    for (auto _ : state) {
        board.initData(30, 30, 450, Deal::endless());
        benchmark::DoNotOptimize(board._mineMap.data());
    }
    counter.finish(900);
}
BENCHMARK(BM_EndlessDeal30x30);

void BM_ChallengeDeal(benchmark::State& state) {
    const sLevelData& level = LevelData::getLevel(998);
    GameData board;
    AllocationCounter counter(state, 0);
    for (auto _ : state) {
        board.initData(level.cols, level.rows, level.mines, Deal::challenge(998));
        benchmark::DoNotOptimize(board._mineMap.data());
    }
    counter.finish(level.cols * level.rows);
}
BENCHMARK(BM_ChallengeDeal);

void BM_FloodEmpty30x30(benchmark::State& state) {
    GameData board;
    board.initData(30, 30, 0, Deal::endless());
    const std::vector<Coord> seeds{{15, 15}};
    int visits = 0;
    const GameData::CellPredicate filter = [](int, int) { return true; };
    const GameData::CellFn visit = [&visits](int, int) { ++visits; };
    AllocationCounter counter(state, 1);  // the queue, reserved once per flood
    for (auto _ : state) {
        board.visitCellAroundRecursive(seeds, filter, visit);
    }
    counter.finish(900);
    benchmark::DoNotOptimize(visits);
}
BENCHMARK(BM_FloodEmpty30x30);

void BM_SpiralFull30x30(benchmark::State& state) {
    GameData board;
    board.initData(30, 30, 0, Deal::endless());
    int calls = 0;
    const GameData::CellPredicate fn = [&calls](int, int) {
        ++calls;
        return true;
    };
    AllocationCounter counter(state, 0);
    for (auto _ : state) {
        board.visitAllWhirl({15, 15}, fn);
    }
    counter.finish(900);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_SpiralFull30x30);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return gOverBudget ? 1 : 0;
}
