// The action step alone: the action manager advancing N nodes that each run
// a move back and forth (a repeated sequence of two moves, as the moving
// half of bench_engine_frame), against a flat baseline that keeps one tween
// record per node in an array and sets each node's position from it (the
// same virtual setter the engine calls). Timed side by side in the same
// rounds (interleaved.h): x_flat is the engine's time over the baseline's.
//
// BM_ActionStepStaggered: the game's staggered pattern, a sequence of a
// delay, a move and a call per node, started again as each one ends.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/action_manager.h"
#include "engine/actions.h"
#include "engine/scene.h"
#include "engine/stage.h"
#include "interleaved.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// N plain nodes in a running scene of their own stage.
struct Nodes {
    Stage stage{Size(360, 640)};
    std::vector<Node*> nodes;

    explicit Nodes(int count) {
        auto scene = Scene::create();
        for (int i = 0; i < count; ++i) {
            auto node = Node::create();
            node->setPosition(float(i % 700), float(i / 700));
            nodes.push_back(node.get());
            scene->addChild(node);
        }
        stage.runWithScene(scene);
        stage.step(0);  // the scene runs from here on
    }
    void actionStep() {
        stage.getActionManager().update(kFrame);
        benchmark::DoNotOptimize(nodes.front()->getPosition());
    }
};

struct BackAndForth : Nodes {
    explicit BackAndForth(int count) : Nodes(count) {
        for (Node* node : nodes) {
            node->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(1.0f, Vec2(20, 0)), MoveBy::create(1.0f, Vec2(-20, 0)))));
        }
    }
};

// The least an action step of such moves must do: one record per node, the
// elapsed time advanced, the leg and its progress found, the setter called.
class FlatBackAndForth {
public:
    explicit FlatBackAndForth(const std::vector<Node*>& nodes) {
        for (Node* node : nodes) {
            _records.push_back({node, node->getPosition(), 0});
        }
    }
    void step() {
        for (Record& r : _records) {
            r.elapsed += double(kFrame);
            if (r.elapsed >= 2.0) {
                r.elapsed -= 2.0;
            }
            const float t = float(r.elapsed < 1.0 ? r.elapsed : 2.0 - r.elapsed);
            r.node->setPosition(r.start + Vec2(20, 0) * t);
        }
        benchmark::DoNotOptimize(_records.front().node->getPosition());
    }

private:
    struct Record {
        Node* node;
        Vec2 start;
        double elapsed;
    };
    std::vector<Record> _records;
};

int callsPerRound(int nodes) {
    return std::clamp(100000 / std::max(nodes, 1), 2, 500);
}

void BM_ActionStepBackAndForth(benchmark::State& state) {
    const int count = int(state.range(0));
    BackAndForth engineSide(count);
    Nodes baselineNodes(count);
    FlatBackAndForth flat(baselineNodes.nodes);
    interleaved::Rounds rounds(
        {{"engine", [&] { engineSide.actionStep(); }}, {"flat", [&] { flat.step(); }}});
    for (auto _ : state) {
        rounds.run(callsPerRound(count));
    }
    rounds.report(state, 0);
}

// Every node: wait a little (staggered by index), move, then count; the call
// starts the node's other prepared sequence (an action runs again only once
// it has ended), as the game reuses its actions.
struct Staggered : Nodes {
    std::vector<RefPtr<Action>> prepared;  // two per node
    int calls = 0;

    explicit Staggered(int count) : Nodes(count) {
        for (size_t i = 0; i < nodes.size() * 2; ++i) {
            Node* node = nodes[i / 2];
            const size_t other = i ^ 1;
            prepared.push_back(Sequence::create(Delay::create(0.006f * float(i / 2 % 20)),
                                                MoveBy::create(0.25f, Vec2(4, 0)),
                                                Call::create([this, node, other] {
                                                    ++calls;
                                                    node->runAction(prepared[other]);
                                                })));
        }
        for (size_t i = 0; i < nodes.size(); ++i) {
            nodes[i]->runAction(prepared[i * 2]);
        }
    }
};

// The flat form of the same: delay, move, count, again.
class FlatStaggered {
public:
    explicit FlatStaggered(const std::vector<Node*>& nodes) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            _records.push_back({nodes[i], nodes[i]->getPosition(), 0.006 * double(i % 20), 0});
        }
    }
    void step() {
        for (Record& r : _records) {
            r.elapsed += double(kFrame);
            const double moving = r.elapsed - r.delay;
            if (moving >= 0.25) {
                r.node->setPosition(r.start + Vec2(4, 0));
                r.start = r.node->getPosition();
                r.elapsed = 0;
                ++calls;
            } else if (moving > 0) {
                r.node->setPosition(r.start + Vec2(4, 0) * float(moving * 4.0));
            }
        }
        benchmark::DoNotOptimize(calls);
    }
    int calls = 0;

private:
    struct Record {
        Node* node;
        Vec2 start;
        double delay;
        double elapsed;
    };
    std::vector<Record> _records;
};

void BM_ActionStepStaggered(benchmark::State& state) {
    const int count = int(state.range(0));
    Staggered engineSide(count);
    Nodes baselineNodes(count);
    FlatStaggered flat(baselineNodes.nodes);
    interleaved::Rounds rounds(
        {{"engine", [&] { engineSide.actionStep(); }}, {"flat", [&] { flat.step(); }}});
    for (auto _ : state) {
        rounds.run(callsPerRound(count));
    }
    rounds.report(state, 0);
}

BENCHMARK(BM_ActionStepBackAndForth)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionStepStaggered)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
