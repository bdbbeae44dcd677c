// One frame of the board: a 30 x 30 board fitted in the zone during the loss
// reveal (every cell a mine, so explosions keep going off while the grid
// shakes), against a baseline that only transforms the same number of quads
// into a vertex array; then the same frame rendered through SDL's software
// and OpenGL renderers, over the screen's sky and pattern and under the head
// bar's image, as the game screen lays them out (the bars' buttons and labels
// are left out: labels need the platform's text services); and a zoomed-in
// board, whose cost must follow what is visible rather than the board's size.
//
// The atlases come from the build tree (res/ next to bench/); run the asset
// generator first (the `assets` target). The OpenGL benchmark needs a display
// (xvfb-run -a). Counters: quads drawn and culled per frame, heap allocations
// per frame in the engine's part (all frames, per mine that went off, and
// frames after the last mine, when only running animations remain), the
// ratio of the engine's part to the baseline, and for the rendered frames the
// window areas they paint (overdraw: the median frame's and the heaviest).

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
#include "engine/texture_cache.h"
#include "interleaved.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "overdraw.h"
#include "quad_baselines.h"
#include "screen_base/base_scene.h"
#include "support/allocation_counter.h"
#include "ui/images.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCols = 30;
constexpr int kRows = 30;

// What lies around the zone: nothing (the engine's part of the frame is the
// board's), or the game screen's backgrounds and head bar image, lifted as
// the game lays them out (what a renderer has to fill).
enum class Surround { None, GameScreen };

// A play screen's zone (720 x 954 units above a 112-unit bottom bar) in a
// 720 x 1280 stage, sounds off.
class BoardScreen {
public:
    explicit BoardScreen(Surround surround = Surround::None) {
        Config::gameSaveData.effectsOn = 0;
        stage.setSpriteSources(
            {[](const std::string& file) { return engine::TextureCache::shared().addImage(file); },
             [](const std::string& name) {
                 return engine::RefPtr<engine::SpriteFrame>(
                     engine::FrameCache::shared().getSpriteFrameByName(name));
             }});
        scene = engine::Scene::create();
        if (surround == Surround::GameScreen) {
            engine::RefPtr<BaseScene> base = BaseScene::create();
            if (engine::RefPtr<engine::Sprite> head =
                    createTiledSprite("local/kelv1_head_back0_0.png", {720, 114})) {
                head->setPosition(360, 1180 - 57);
                base->addChild(head, 1);
                base->showBackgroundOnlyBelow(112);  // as the game screen does under its head bar
            }
            screen = base;
        } else {
            screen = engine::Node::create();
        }
        scene->addChild(screen);
        makeZone();
        stage.runWithScene(scene);
        stage.step(0);
    }

    // A fresh zone in the screen (after the last one was torn down).
    void makeZone() {
        zone = GameZone::create();
        zone->setContentSize({720, 954});
        zone->setPosition(0, 112);
        zone->onOverAnimationEnd = [this] { overAnimationEnded = true; };
        screen->addChild(zone);
    }

    // A board of nothing but mines, lost on its middle cell; runs until the
    // zoom-out is over and the mines are going off.
    void startReveal(int side = kCols) {
        overAnimationEnded = false;
        zone->newGame(side, side, side * side);
        zone->getSheet()->touchCellEndInDigMode(side / 2, side / 2);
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
    engine::RefPtr<engine::Node> screen;
    engine::RefPtr<GameZone> zone;
    bool overAnimationEnded = false;
};

// Steps the reveal one frame per call (a new game, untimed, once it is over)
// and counts what the engine's step allocates: in all frames, per mine that
// went off, and in the frames after the last mine, when only the running
// explosions, the shake and the pending end hook remain.
class RevealDriver {
public:
    explicit RevealDriver(BoardScreen& board) : _board(board) { restart(); }

    // Between timed batches: a fresh reveal when the last one ended.
    void restartIfOver() {
        if (_board.overAnimationEnded) {
            _mines += _board.minesGone() - _gone;
            restart();
        }
    }

    void frame() {
        // The last mine goes off 0.64 s + 898 x 32 ms after the hit;
        // restart has run 1 s of it.
        const double lastMine = 0.64 + 898 * 0.032 - 1.0;
        const bool tail = _revealTime > lastMine + kFrame;
        _revealTime += kFrame;
        const long before = allocation_counter::count();
        _board.stage.step(kFrame);
        const long made = allocation_counter::count() - before;
        _allocations += made;
        if (tail) {
            ++_tailFrames;
            _tailAllocations += made;
        }
        ++_frames;
        _quads += _board.stage.getDrawList().quadCount();
        _culled += _board.stage.getDrawList().culledCount();
    }

    void report(benchmark::State& state) {
        _mines += _board.minesGone() - _gone;
        _gone = _board.minesGone();
        if (_frames == 0) {
            return;
        }
        state.counters["quads"] = double(_quads) / double(_frames);
        state.counters["culled"] = double(_culled) / double(_frames);
        state.counters["allocs_per_frame"] = double(_allocations) / double(_frames);
        if (_tailFrames > 0) {
            state.counters["tail_allocs_per_frame"] = double(_tailAllocations) / double(_tailFrames);
        }
        if (_mines > 0) {
            state.counters["mines_per_frame"] = double(_mines) / double(_frames);
            state.counters["allocs_per_mine"] = double(_allocations - _tailAllocations) / double(_mines);
        }
    }

private:
    void restart() {
        _board.startReveal();
        _gone = _board.minesGone();
        _revealTime = 0;
    }

    BoardScreen& _board;
    double _revealTime = 0;
    int _gone = 0;
    long _frames = 0, _quads = 0, _culled = 0, _allocations = 0, _tailFrames = 0, _tailAllocations = 0,
         _mines = 0;
};

// Loads the atlases, or marks the benchmark skipped with the reason.
bool atlasesReady(benchmark::State& state) {
    std::string whyNot;
    if (!loadBuiltAtlases(whyNot)) {
        state.SkipWithError(whyNot.c_str());
        return false;
    }
    return true;
}

// The engine's step of the reveal against the baselines for as many quads,
// side by side. The matched baseline moves every quad: the shake moves the
// whole grid each frame.
void BM_LossRevealEngineFrame(benchmark::State& state) {
    if (!atlasesReady(state)) {
        return;
    }
    BoardScreen board;
    RevealDriver reveal(board);
    // Room for every cell with its mark and explosion; each round draws as
    // many quads as the engine's last frame did.
    quad_baselines::Baselines baselines(quad_baselines::scatter(kCols * kRows * 3, 720, 954), 128 * 0.37f,
                                        1.0, board.stage.getFrameSize(), board.stage.getPixelsPerPoint());
    interleaved::Rounds rounds({{"engine", [&] { reveal.frame(); }},
                                {"plain", [&] { baselines.plainFrame(); }},
                                {"matched", [&] { baselines.matchedFrame(); }},
                                {"plain_call", [&] { baselines.plainCallFrame(); }}});
    for (auto _ : state) {
        reveal.restartIfOver();
        baselines.use(size_t(board.stage.getDrawList().quadCount()));
        rounds.run(20);
    }
    rounds.report(state, 0);
    reveal.report(state);
}

// The whole frame, the engine's step and the renderer's drawing of it, for
// every frame of one whole reveal (from the hit to the end hook), so that each
// run covers the late stretch where most marks and explosions show.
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
    BoardScreen board(Surround::GameScreen);
    RevealDriver reveal(board);
    // In the game the board's textures reach the renderer when the board
    // first shows, long before a loss: drawn once untimed here, so that the
    // first timed frame does not carry their upload.
    target->render(board.stage.getDrawList());
    target->finish();
    std::vector<double> frameMilliseconds, windowAreas;
    for (auto _ : state) {
        reveal.restartIfOver();
        double seconds = 0;
        do {
            const auto start = Clock::now();
            reveal.frame();
            target->render(board.stage.getDrawList());
            target->finish();
            const double took = std::chrono::duration<double>(Clock::now() - start).count();
            seconds += took;
            frameMilliseconds.push_back(took * 1000);
            windowAreas.push_back(overdraw::windowAreas(board.stage.getDrawList()));
        } while (!board.overAnimationEnded);
        state.SetIterationTime(seconds);
    }
    reveal.report(state);
    // The heaviest frames are what a player sees stutter; the 99th percentile
    // and the count of frames over a 60 Hz frame tell a stretch of them from
    // a one-off.
    const interleaved::Summary frames = interleaved::summarise(frameMilliseconds);
    std::sort(frameMilliseconds.begin(), frameMilliseconds.end());
    state.counters["frames"] = double(frameMilliseconds.size());
    state.counters["median_ms"] = frames.median;
    state.counters["p90_ms"] = frames.high;
    state.counters["p99_ms"] = frameMilliseconds[(frameMilliseconds.size() - 1) * 99 / 100];
    state.counters["worst_ms"] = frameMilliseconds.back();
    // Window areas painted per frame: the median frame and the heaviest.
    std::sort(windowAreas.begin(), windowAreas.end());
    state.counters["overdraw"] = windowAreas[windowAreas.size() / 2];
    state.counters["overdraw_max"] = windowAreas.back();
    state.counters["over_16.7ms"] =
        double(frameMilliseconds.end() -
               std::upper_bound(frameMilliseconds.begin(), frameMilliseconds.end(), 1000.0 / 60.0));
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

// Leaving a board mid-reveal: the zone removed (with cleanup) and destroyed,
// with every cell's pending reveal, explosion and the shake still running.
// range(0) is the board's side; the time per action shows whether the cost
// grows with the actions alone (target: 30 x 30 under 1 ms).
void BM_TeardownMidReveal(benchmark::State& state) {
    if (!atlasesReady(state)) {
        return;
    }
    const int side = int(state.range(0));
    BoardScreen board;
    double actions = 0, seconds = 0;
    for (auto _ : state) {
        board.startReveal(side);
        actions += double(board.stage.getActionManager().size());
        const auto start = Clock::now();
        board.zone->removeFromParent();
        board.zone = nullptr;
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(took);
        seconds += took;
        board.makeZone();
    }
    state.counters["actions"] = actions / double(state.iterations());
    state.counters["ns_per_action"] = actions > 0 ? seconds * 1e9 / actions : 0;
}

BENCHMARK(BM_LossRevealEngineFrame)->Unit(benchmark::kMicrosecond);
// One whole reveal per run (about 1,800 frames); --benchmark_repetitions for more.
BENCHMARK(BM_LossRevealWholeFrameSoftware)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LossRevealWholeFrameOpenGL)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
// 0: fitted (the smallest zoom); 100 and 200: 64 and 128 units per cell.
BENCHMARK(BM_TeardownMidReveal)
    ->Arg(15)
    ->Arg(30)
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardAtZoomFrame)->Arg(0)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
