// A frame of the challenge map while it flings up and down over levels
// 0 ... 300 (some of them won, so buttons show stars and times), with the
// bands and buttons of a full screen, against a baseline that only turns the
// same quads into a vertex array. The two run interleaved, frame by frame, in
// the same run: every iteration steps the map once (the engine's part,
// timed), hands the quads of that frame to the baseline (not timed) and
// times the baseline on them.
//
// Counters: ratio (engine time over the baseline's on the quads drawn and
// culled, target <= 2) and ratio_to_drawn_only (over the drawn ones alone),
// quads drawn and culled per frame, bands in the pool, and heap allocations
// per frame (all frames, the frames of a swipe's touch events, and the
// fling's own frames), counted only once every band number has been shown
// (a sweep over the whole map first).
// The atlases come from the build tree; run the asset generator first.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "built_atlases.h"
#include "config/config.h"
#include "engine/draw_list.h"
#include "engine/frame_cache.h"
#include "engine/input.h"
#include "engine/stage.h"
#include "engine/texture_cache.h"
#include "screens/level_scene.h"
#include "support/allocation_counter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWonLevels = 300;

// The baseline: each quad of the frame as a corner and two edges (an affine
// map of the unit square), written out as four vertices with their colour
// and texture coordinates and six indices, into arrays reused every frame.
class Baseline {
public:
    // The quads drawn in `frame`, then as many again as it culled (copies of
    // drawn ones): the engine transformed those too before it saw they were
    // off the screen.
    void takeQuads(const engine::DrawList& frame, bool withCulled) {
        _quads.clear();
        const auto vertices = frame.vertices();
        for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
            const engine::Vertex& v0 = vertices[i];
            _quads.push_back({v0.x,
                              v0.y,
                              vertices[i + 1].x - v0.x,
                              vertices[i + 1].y - v0.y,
                              vertices[i + 3].x - v0.x,
                              vertices[i + 3].y - v0.y,
                              {vertices[i], vertices[i + 1], vertices[i + 2], vertices[i + 3]}});
        }
        const size_t drawn = _quads.size();
        for (int i = 0; withCulled && drawn > 0 && i < frame.culledCount(); ++i) {
            _quads.push_back(_quads[size_t(i) % drawn]);
        }
        _vertices.reserve(_quads.size() * 4);
        _indices.reserve(_quads.size() * 6);
    }
    void frame(float scroll) {
        _vertices.clear();
        _indices.clear();
        static constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const Quad& q : _quads) {
            const int base = int(_vertices.size());
            for (int k = 0; k < 4; ++k) {
                engine::Vertex v = q.look[k];
                v.x = q.x + kCorners[k][0] * q.ux + kCorners[k][1] * q.vx;
                v.y = q.y + kCorners[k][0] * q.uy + kCorners[k][1] * q.vy + scroll;
                _vertices.push_back(v);
            }
            const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            _indices.insert(_indices.end(), quad, quad + 6);
        }
        benchmark::DoNotOptimize(_vertices.data());
        benchmark::DoNotOptimize(_indices.data());
        benchmark::ClobberMemory();
    }
    size_t quads() const { return _quads.size(); }

private:
    struct Quad {
        float x, y, ux, uy, vx, vy;
        engine::Vertex look[4];
    };
    std::vector<Quad> _quads;
    std::vector<engine::Vertex> _vertices;
    std::vector<int> _indices;
};

// The map on a 720 x 1280 stage, with levels 1 ... 300 won.
class FlingingMap {
public:
    FlingingMap() {
        Config::gameSaveData.effectsOn = 0;
        Config::gameSaveData.musicOn = 0;
        Config::levelSaveData.clear();
        for (int i = 0; i < kWonLevels; ++i) {
            LevelSaveData record;
            record.passed = 1;
            record.level = uint32_t(i);
            record.bestTime = 5.0f + float(i % 40);
            Config::levelSaveData.push_back(record);
        }
        Config::levelUnlocked.set(kWonLevels + 1);
        stage.setSpriteSources(
            {[](const std::string& file) { return engine::TextureCache::shared().addImage(file); },
             [](const std::string& name) {
                 return engine::RefPtr<engine::SpriteFrame>(
                     engine::FrameCache::shared().getSpriteFrameByName(name));
             }});
        engine::RefPtr<engine::Scene> scene = LevelScene::createScene();
        map = dynamic_cast<LevelScene*>(scene->getChildren().front().get());
        stage.runWithScene(scene);
        run(1.0);
    }

    void run(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            stage.step(kFrame);
        }
    }
    bool flinging() const { return map->getLevelNode()->isScheduled("slideByInertia"); }
    // Queues the next frame's part of a swipe of five moves of `step` units
    // (negative: towards the top of the map); true when a fling is under way
    // or the swipe goes on.
    void swipe(float step) { _swipe = {step, 0}; }
    // One frame: the next event of a swipe under way, then the step.
    void frame() {
        if (_swipe.frame <= 6 && _swipe.step != 0) {
            engine::InputEvent event;
            const float from = _swipe.step < 0 ? 1100.0f : 200.0f;
            event.type = _swipe.frame == 0   ? engine::InputEvent::Type::TouchBegan
                         : _swipe.frame == 6 ? engine::InputEvent::Type::TouchEnded
                                             : engine::InputEvent::Type::TouchMoved;
            event.point = stage.designToPixels(
                engine::Vec2(360, from + _swipe.step * float(std::min(_swipe.frame, 5))));
            stage.queueInput(event);
            ++_swipe.frame;
        }
        stage.step(kFrame);
    }
    bool swiping() const { return _swipe.step != 0 && _swipe.frame <= 6; }
    float columnY() const { return map->getLevelNode()->getPositionY(); }

    engine::Stage stage{engine::Size(720, 1280)};
    LevelScene* map = nullptr;

private:
    struct Swipe {
        float step;
        int frame;
    } _swipe{0, 7};
};

// Swipes up or down, whichever keeps the column between ratios 0.05 and 0.2
// (levels 0 ... 300), so the fling never reaches an end.
void keepFlinging(FlingingMap& m) {
    if (m.swiping() || m.flinging()) {
        return;
    }
    const float low = m.map->getLevelNodePosByRatio(0.2f).y;
    const float high = m.map->getLevelNodePosByRatio(0.05f).y;
    m.swipe(m.columnY() > (low + high) / 2 ? -90.0f : 90.0f);
}

void BM_MapFlingFrame(benchmark::State& state) {
    std::string whyNot;
    if (!loadBuiltAtlases(whyNot)) {
        state.SkipWithError(whyNot.c_str());
        return;
    }
    FlingingMap m;
    // Every band number once: the thumb's whole track, down and back.
    for (float r = 0; r <= 1.0f; r += 0.002f) {
        m.map->getLevelNode()->setPosition(m.map->getLevelNodePosByRatio(r));
        m.map->slideByTouch(0);
        m.stage.step(kFrame);
    }
    m.map->slideToUnlockPos(0.2f);
    m.run(0.5);
    m.map->getLevelNode()->setPosition(m.map->getLevelNodePosByRatio(0.12f));
    m.map->slideByTouch(0);
    for (int i = 0; i < 600; ++i) {  // warm up: arrays at their working size
        keepFlinging(m);
        m.frame();
    }

    Baseline baseline;
    double engineNs = 0, baselineNs = 0, drawnOnlyNs = 0;
    long frames = 0, quads = 0, culled = 0, allocations = 0, inputFrames = 0, inputAllocations = 0;
    float lastY = m.columnY();
    for (auto _ : state) {
        keepFlinging(m);
        const bool input = m.swiping();
        const long before = allocation_counter::count();
        const auto start = Clock::now();
        m.frame();
        engineNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        const long made = allocation_counter::count() - before;
        allocations += made;
        if (input) {
            ++inputFrames;
            inputAllocations += made;
        }

        const float scroll = m.columnY() - lastY;
        lastY = m.columnY();
        for (bool withCulled : {true, false}) {
            baseline.takeQuads(m.stage.getDrawList(), withCulled);
            const auto baselineStart = Clock::now();
            baseline.frame(scroll);
            (withCulled ? baselineNs : drawnOnlyNs) +=
                std::chrono::duration<double, std::nano>(Clock::now() - baselineStart).count();
        }
        ++frames;
        quads += m.stage.getDrawList().quadCount();
        culled += m.stage.getDrawList().culledCount();
    }
    if (frames == 0) {
        return;
    }
    state.counters["engine_us"] = engineNs / double(frames) / 1000;
    state.counters["baseline_us"] = baselineNs / double(frames) / 1000;
    state.counters["ratio"] = engineNs / baselineNs;
    state.counters["ratio_to_drawn_only"] = engineNs / drawnOnlyNs;
    state.counters["quads"] = double(quads) / double(frames);
    state.counters["culled"] = double(culled) / double(frames);
    state.counters["allocs_per_input_frame"] =
        inputFrames ? double(inputAllocations) / double(inputFrames) : 0;
    state.counters["allocs_per_fling_frame"] =
        double(allocations - inputAllocations) / double(frames - inputFrames > 0 ? frames - inputFrames : 1);
    state.counters["bands"] = double(m.map->getBandPool().size());
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
}

BENCHMARK(BM_MapFlingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
