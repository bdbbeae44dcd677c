// One frame of the board: a 30 x 30 board fitted in the zone during the loss
// reveal (every cell a mine, so explosions keep going off while the grid
// shakes), against a baseline that only transforms the same number of quads
// into a vertex array; then the same frame rendered through SDL's software
// and OpenGL renderers; and a zoomed-in board, whose cost must follow what
// is visible rather than the board's size.
//
// The atlases come from the build tree (res/ next to bench/); run the asset
// generator first (the `assets` target). The OpenGL benchmark needs a display
// (xvfb-run -a). Counters: quads drawn and culled per frame, heap allocations
// per frame in the engine's part (all frames, per mine that went off, and
// frames after the last mine, when only running animations remain), and the
// ratio of the engine's part to the baseline.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/offscreen_renderer.h"
#include "backends/platforms.h"
#include "built_atlases.h"
#include "config/config.h"
#include "engine/draw_list.h"
#include "engine/files.h"
#include "engine/frame_cache.h"
#include "engine/stage.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "support/allocation_counter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCols = 30;
constexpr int kRows = 30;

// A play screen's zone (720 x 954 units above a 112-unit bottom bar) in a
// 720 x 1280 stage, sounds off.
class BoardScreen {
public:
    BoardScreen() {
        Config::gameSaveData.effectsOn = 0;
        stage.setSpriteSources({nullptr, [](const std::string& name) {
                                    return engine::RefPtr<engine::SpriteFrame>(
                                        engine::FrameCache::shared().getSpriteFrameByName(name));
                                }});
        scene = engine::Scene::create();
        engine::RefPtr<engine::Node> screen = engine::Node::create();
        zone = GameZone::create();
        zone->setContentSize({720, 954});
        zone->setPosition(0, 112);
        zone->onOverAnimationEnd = [this] { overAnimationEnded = true; };
        screen->addChild(zone);
        scene->addChild(screen);
        stage.runWithScene(scene);
        stage.step(0);
    }

    // A board of nothing but mines, lost on its middle cell; runs until the
    // zoom-out is over and the mines are going off.
    void startReveal() {
        overAnimationEnded = false;
        zone->newGame(kCols, kRows, kCols * kRows);
        zone->getSheet()->touchCellEndInDigMode(kCols / 2, kRows / 2);
        run(1.0);
    }
    void run(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            stage.step(kFrame);
        }
    }
    // Mines that have gone off so far. Once all have, only the running
    // explosions, the shake and the pending end hook remain.
    int minesGone() const {
        int gone = 0;
        for (const GameCell* cell : zone->getSheet()->getCellList()) {
            gone += cell->getState() >= GameCell::MINE ? 1 : 0;
        }
        return gone;
    }

    engine::Stage stage{engine::Size(720, 1280)};
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<GameZone> zone;
    bool overAnimationEnded = false;
};

// The baseline, as in engine_frame.cpp: each quad's own transform made from
// its position, rotation and scale, its four corners mapped to screen pixels
// and written with colour and texture coordinates, with their six indices,
// into arrays reused from frame to frame. The best of a few rounds.
double baselineNanoseconds(int quads) {
    struct Quad {
        engine::Vec2 position;
        float rotation;
        float scale;
    };
    std::vector<Quad> placed(size_t(quads > 0 ? quads : 1));
    for (size_t i = 0; i < placed.size(); ++i) {
        placed[i] = {
            {float(i % 30) * 24, float(i / 30 % 30) * 24}, float(i % 11), 0.37f + float(i % 7) * 0.01f};
    }
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(placed.size() * 4);
    indices.reserve(placed.size() * 6);
    const float w = 128, h = 128;
    const engine::Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const engine::Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const int reps = 400;
        const auto start = Clock::now();
        for (int r = 0; r < reps; ++r) {
            vertices.clear();
            indices.clear();
            for (const Quad& q : placed) {
                const float angle = engine::degreesToRadians(q.rotation);
                const float c = std::cos(angle), s = std::sin(angle);
                const float a = c * q.scale, b = -s * q.scale, cc = s * q.scale, d = c * q.scale;
                const float tx = q.position.x - (a * w / 2 + cc * h / 2);
                const float ty = q.position.y - (b * w / 2 + d * h / 2);
                const int base = int(vertices.size());
                for (int k = 0; k < 4; ++k) {
                    const engine::Vec2 p = corners[k];
                    vertices.push_back({a * p.x + cc * p.y + tx, 1280 - (b * p.x + d * p.y + ty), 255, 255,
                                        255, 255, uvs[k].x, uvs[k].y});
                }
                const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
                indices.insert(indices.end(), quad, quad + 6);
            }
            benchmark::DoNotOptimize(vertices.data());
            benchmark::DoNotOptimize(indices.data());
            benchmark::ClobberMemory();
        }
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / reps);
    }
    return best;
}

// Steps the reveal one frame per iteration (a new game when it is over) and
// hands each frame's draw list to `render`. The engine's part (the step) is
// timed on its own for the ratio, and only it counts allocations.
template <class Render>
void runReveal(benchmark::State& state, BoardScreen& board, Render&& render) {
    board.startReveal();
    double engineNanoseconds = 0;
    long frames = 0, quads = 0, culled = 0, allocations = 0, tailFrames = 0, tailAllocations = 0, mines = 0;
    int gone = board.minesGone();
    // The last mine goes off 0.64 s + 898 x 32 ms after the hit; startReveal
    // has run 1 s of it.
    const double lastMine = 0.64 + 898 * 0.032 - 1.0;
    double revealTime = 0;
    for (auto _ : state) {
        if (board.overAnimationEnded) {
            state.PauseTiming();
            mines += board.minesGone() - gone;
            board.startReveal();
            gone = board.minesGone();
            revealTime = 0;
            state.ResumeTiming();
        }
        const bool tail = revealTime > lastMine + kFrame;
        revealTime += kFrame;
        const long before = allocation_counter::count();
        const auto start = Clock::now();
        board.stage.step(kFrame);
        engineNanoseconds += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        const long made = allocation_counter::count() - before;
        render(board.stage.getDrawList());
        allocations += made;
        if (tail) {
            ++tailFrames;
            tailAllocations += made;
        }
        ++frames;
        quads += board.stage.getDrawList().quadCount();
        culled += board.stage.getDrawList().culledCount();
    }
    mines += board.minesGone() - gone;
    if (frames == 0) {
        return;
    }
    state.counters["quads"] = double(quads) / double(frames);
    state.counters["culled"] = double(culled) / double(frames);
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    if (tailFrames > 0) {
        state.counters["tail_allocs_per_frame"] = double(tailAllocations) / double(tailFrames);
    }
    if (mines > 0) {
        state.counters["mines_per_frame"] = double(mines) / double(frames);
        state.counters["allocs_per_mine"] = double(allocations - tailAllocations) / double(mines);
    }
    const double baseline = baselineNanoseconds(int(quads / frames));
    state.counters["baseline_us"] = baseline / 1000;
    state.counters["ratio"] = engineNanoseconds / double(frames) / baseline;
}

// Loads the atlases, or marks the benchmark skipped with the reason.
bool atlasesReady(benchmark::State& state) {
    std::string whyNot;
    if (!loadBuiltAtlases(whyNot)) {
        state.SkipWithError(whyNot.c_str());
        return false;
    }
    return true;
}

void BM_LossRevealEngineFrame(benchmark::State& state) {
    if (!atlasesReady(state)) {
        return;
    }
    BoardScreen board;
    runReveal(state, board, [](const engine::DrawList&) {});
}

void renderedReveal(benchmark::State& state, engine::OffscreenRenderer::Kind kind) {
    if (!atlasesReady(state)) {
        return;
    }
    std::string whyNot;
    auto target = engine::OffscreenRenderer::create(kind, 720, 1280, whyNot);
    if (!target) {
        state.SkipWithError(("renderer not available here: " + whyNot).c_str());
        return;
    }
    BoardScreen board;
    runReveal(state, board, [&](const engine::DrawList& frame) {
        target->render(frame);
        target->finish();
    });
    state.SetLabel(target->name());
}

void BM_LossRevealWholeFrameSoftware(benchmark::State& state) {
    renderedReveal(state, engine::OffscreenRenderer::Kind::Software);
}
void BM_LossRevealWholeFrameOpenGL(benchmark::State& state) {
    renderedReveal(state, engine::OffscreenRenderer::Kind::OpenGL);
}

// A 30 x 30 board in play at the given zoom (range(0) / 100), the view
// scrolled to its middle: frames with nothing moving but the visit.
void BM_BoardAtZoomFrame(benchmark::State& state) {
    if (!atlasesReady(state)) {
        return;
    }
    BoardScreen board;
    board.zone->newGame(kCols, kRows, 100);
    GameSheet* sheet = board.zone->getSheet();
    const float zoom = float(state.range(0)) / 100.0f;
    sheet->setScale(zoom > 0 ? zoom : sheet->getMinScale());
    board.run(0.5);
    long frames = 0, quads = 0;
    for (auto _ : state) {
        board.stage.step(kFrame);
        ++frames;
        quads += board.stage.getDrawList().quadCount();
    }
    state.counters["quads"] = double(quads) / double(frames ? frames : 1);
    state.counters["cells"] = kCols * kRows;
}

BENCHMARK(BM_LossRevealEngineFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LossRevealWholeFrameSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LossRevealWholeFrameOpenGL)->Unit(benchmark::kMillisecond);
// 0: fitted (the smallest zoom); 100 and 200: 64 and 128 units per cell.
BENCHMARK(BM_BoardAtZoomFrame)->Arg(0)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
