#pragma once

// Side-by-side timing for ratio benchmarks. Each round times every side once,
// one batch of calls each, in an order that rotates from round to round, so
// that a machine whose speed drifts (other builds starting and stopping)
// slows every side alike. The ratio is taken inside each round and only then
// summarised: the median round and the spread between the 10th and 90th
// percentile rounds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace interleaved {

// The spread of a figure over the rounds.
struct Summary {
    double median = 0;
    double low = 0;   // 10th percentile
    double high = 0;  // 90th percentile
};

inline Summary summarise(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    auto at = [&](double q) { return values[size_t(q * double(values.size() - 1) + 0.5)]; };
    return {at(0.5), at(0.1), at(0.9)};
}

// One side of a comparison: a name for the counters and one call (one frame).
struct Side {
    std::string name;
    std::function<void()> frame;
};

// Seconds per call of every side, per round.
class Rounds {
public:
    explicit Rounds(std::vector<Side> sides) : _sides(std::move(sides)), _seconds(_sides.size()) {}

    // Times `calls` calls of every side, rotating which goes first.
    void run(int calls) {
        const size_t n = _sides.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (k + _round) % n;
            const auto start = std::chrono::steady_clock::now();
            for (int c = 0; c < calls; ++c) {
                _sides[i].frame();
            }
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            _seconds[i].push_back(took.count() / calls);
        }
        ++_round;
    }

    // Per round, side a's time over side b's.
    Summary ratio(size_t a, size_t b) const {
        std::vector<double> r;
        for (size_t i = 0; i < _seconds[a].size(); ++i) {
            r.push_back(_seconds[a][i] / _seconds[b][i]);
        }
        return summarise(std::move(r));
    }
    Summary seconds(size_t side) const { return summarise(_seconds[side]); }
    size_t rounds() const { return _round; }
    const std::string& name(size_t side) const { return _sides[side].name; }

    // Counters: every side's median time in microseconds, and the ratio of
    // side `of` to each other side as median, p10 and p90.
    void report(benchmark::State& state, size_t of) const {
        state.counters["rounds"] = double(_round);
        for (size_t i = 0; i < _sides.size(); ++i) {
            state.counters[_sides[i].name + "_us"] = seconds(i).median * 1e6;
            if (i == of) {
                continue;
            }
            const Summary r = ratio(of, i);
            const std::string key = "x_" + _sides[i].name;
            state.counters[key] = r.median;
            state.counters[key + "_p10"] = r.low;
            state.counters[key + "_p90"] = r.high;
        }
    }

private:
    std::vector<Side> _sides;
    std::vector<std::vector<double>> _seconds;
    size_t _round = 0;
};

}  // namespace interleaved
