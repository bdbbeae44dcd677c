// One engine frame (scheduler + actions + visit + draw list) of 2,000 sprites,
// half of them moving, against a baseline that only turns the same 2,000
// quads into a vertex array. BM_EngineFrame reports "ratio": its time per
// frame over the baseline's, measured in the same run (target: <= 1.5).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "engine/actions.h"
#include "engine/draw_list.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/stage.h"

namespace {

using namespace engine;

constexpr int kSprites = 2000;
constexpr float kFrame = 1.0f / 60.0f;

struct QuadPlacement {
    Vec2 position;
    float rotation;
    float scale;
};

std::vector<QuadPlacement> makeQuads() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, 720), y(0, 1280), turn(-30, 30), scale(0.5f, 1.5f);
    std::vector<QuadPlacement> quads(kSprites);
    for (QuadPlacement& s : quads) {
        s = {{x(random), y(random)}, turn(random), scale(random)};
    }
    return quads;
}

// What any renderer must do at least: build each quad's transform and write
// its four vertices and six indices.
struct Baseline {
    std::vector<QuadPlacement> quads = makeQuads();
    std::vector<Vertex> vertices;
    std::vector<int> indices;

    void frame() {
        vertices.clear();
        indices.clear();
        const float w = 32, h = 32, ppp = 0.5f, frameHeight = 640;
        for (const QuadPlacement& q : quads) {
            const float r = degreesToRadians(q.rotation);
            const float c = std::cos(r), s = std::sin(r);
            const float a = c * q.scale, b = -s * q.scale, cc = s * q.scale, d = c * q.scale;
            const float tx = q.position.x - (a * w / 2 + cc * h / 2),
                        ty = q.position.y - (b * w / 2 + d * h / 2);
            const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
            const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            const int base = int(vertices.size());
            for (int i = 0; i < 4; ++i) {
                const Vec2 p = corners[i];
                vertices.push_back(Vertex{(a * p.x + cc * p.y + tx) * ppp,
                                          frameHeight - (b * p.x + d * p.y + ty) * ppp, 255, 255, 255, 255,
                                          uvs[i].x, uvs[i].y});
            }
            const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            indices.insert(indices.end(), quad, quad + 6);
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
};

// The same quads as sprites on a stage; every second one runs a move back and forth.
struct EngineScene {
    Stage stage{Size(360, 640)};
    std::vector<RefPtr<Sprite>> sprites;

    EngineScene() {
        auto texture = Texture::create(32, 32, std::vector<uint8_t>(32 * 32 * 4, 255));
        auto scene = Scene::create();
        const std::vector<QuadPlacement> quads = makeQuads();
        for (int i = 0; i < kSprites; ++i) {
            auto sprite = Sprite::createWithTexture(texture);
            sprite->setPosition(quads[size_t(i)].position);
            sprite->setRotation(quads[size_t(i)].rotation);
            sprite->setScale(quads[size_t(i)].scale);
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
};

double secondsPerFrame(auto&& frame, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        frame();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

// The baseline's time per frame in this run: the best of a few rounds.
double baselineSecondsPerFrame() {
    static const double measured = [] {
        Baseline baseline;
        double best = 1e9;
        for (int round = 0; round < 7; ++round) {
            best = std::min(best, secondsPerFrame([&] { baseline.frame(); }, 200));
        }
        return best;
    }();
    return measured;
}

void BM_BaselineTransform(benchmark::State& state) {
    Baseline baseline;
    for (auto _ : state) {
        baseline.frame();
    }
    state.counters["ns_per_quad"] = baselineSecondsPerFrame() * 1e9 / kSprites;
}

void BM_EngineFrame(benchmark::State& state) {
    EngineScene engineScene;
    for (auto _ : state) {
        engineScene.stage.step(kFrame);
        benchmark::DoNotOptimize(engineScene.stage.getDrawList().vertices().data());
    }
    const double engineSeconds = secondsPerFrame([&] { engineScene.stage.step(kFrame); }, 200);
    state.counters["quads"] = double(engineScene.stage.getDrawList().quadCount());
    state.counters["ns_per_quad"] = engineSeconds * 1e9 / kSprites;
    state.counters["baseline_ns_per_quad"] = baselineSecondsPerFrame() * 1e9 / kSprites;
    state.counters["ratio"] = engineSeconds / baselineSecondsPerFrame();
}

BENCHMARK(BM_BaselineTransform)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
