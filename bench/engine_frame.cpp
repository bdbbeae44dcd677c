// One engine frame (scheduler + actions + visit + draw list) of N sprites,
// half of them moving, against the baselines of quad_baselines.h (the inline
// plain and matched loops, and the plain loop's older form with a call per
// quad), timed side by side in the same rounds (interleaved.h). Counters per
// benchmark: each side's median time per frame and the engine's ratio to each
// baseline (median, p10, p90 over the rounds). Target, set when the call per
// quad was the plain loop: the 2,000-sprite frame at most 1.5 x that form
// (x_plain_call); x_plain is the honest ratio.
//
// BM_OffScreenFrame: 10,000 sprites with 90 % of them beyond the frame,
// against the same 10,000 all on screen (target: at most 0.3 x).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/actions.h"
#include "engine/draw_list.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "interleaved.h"
#include "quad_baselines.h"

namespace {

using namespace engine;
using quad_baselines::Placement;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSide = 32;
const Size kFramePixels(360, 640);  // design 720 x 1280, half a pixel per point

// The placements as sprites on a stage of their own; every second one runs
// a move back and forth (the same move as the matched baseline's).
struct EngineScene {
    Stage stage{kFramePixels};

    explicit EngineScene(const std::vector<Placement>& placed) {
        auto texture =
            Texture::create(int(kSide), int(kSide), std::vector<uint8_t>(size_t(kSide * kSide * 4), 255));
        auto scene = Scene::create();
        for (size_t i = 0; i < placed.size(); ++i) {
            auto sprite = Sprite::createWithTexture(texture);
            sprite->setPosition(placed[i].position);
            sprite->setRotation(placed[i].rotation);
            sprite->setScale(placed[i].scale);
            if (i % 2 == 0) {
                sprite->runAction(RepeatForever::create(
                    Sequence::create(MoveBy::create(1.0f, Vec2(20, 0)), MoveBy::create(1.0f, Vec2(-20, 0)))));
            }
            scene->addChild(sprite);
        }
        stage.runWithScene(scene);
        for (int i = 0; i < 120; ++i) {
            stage.step(kFrame);  // warm up: arrays at their working size
        }
    }
    void frame() {
        stage.step(kFrame);
        benchmark::DoNotOptimize(stage.getDrawList().vertices().data());
    }
};

// Frames per side per round: about a millisecond of work each.
int callsPerRound(int sprites) {
    return std::clamp(20000 / std::max(sprites, 1), 2, 200);
}

void BM_EngineFrame(benchmark::State& state) {
    const int sprites = int(state.range(0));
    const std::vector<Placement> placed = quad_baselines::scatter(sprites, 720, 1280);
    EngineScene engineScene(placed);
    quad_baselines::Baselines baselines(placed, kSide, 0.5, kFramePixels, 0.5f);
    interleaved::Rounds rounds({{"engine", [&] { engineScene.frame(); }},
                                {"plain", [&] { baselines.plainFrame(); }},
                                {"matched", [&] { baselines.matchedFrame(); }},
                                {"plain_call", [&] { baselines.plainCallFrame(); }}});
    for (auto _ : state) {
        rounds.run(callsPerRound(sprites));
    }
    rounds.report(state, 0);
    state.counters["quads"] = double(engineScene.stage.getDrawList().quadCount());
}

void BM_OffScreenFrame(benchmark::State& state) {
    constexpr int kSprites = 10000;
    // The first tenth on screen, the rest beyond the right edge.
    std::vector<Placement> offScreen = quad_baselines::scatter(kSprites, 720, 1280);
    for (size_t i = kSprites / 10; i < offScreen.size(); ++i) {
        offScreen[i].position.x += 800;
    }
    const std::vector<Placement> onScreen = quad_baselines::scatter(kSprites, 720, 1280);
    EngineScene mostlyOff(offScreen);
    EngineScene allOn(onScreen);
    quad_baselines::Baselines baselines(onScreen, kSide, 0.5, kFramePixels, 0.5f);
    interleaved::Rounds rounds({{"offscreen", [&] { mostlyOff.frame(); }},
                                {"onscreen", [&] { allOn.frame(); }},
                                {"plain", [&] { baselines.plainFrame(); }}});
    for (auto _ : state) {
        rounds.run(callsPerRound(kSprites));
    }
    rounds.report(state, 0);
    state.counters["quads"] = double(mostlyOff.stage.getDrawList().quadCount());
    state.counters["culled"] = double(mostlyOff.stage.getDrawList().culledCount());
}

BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
