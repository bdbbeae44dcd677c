// The program's start as a player sees it: the game's launch and frame loop
// drawing through the headless front end but on the real clock, as a window
// does (frame times are measured, so the menu's 2.1 s are real seconds),
// with the built assets and a fresh data directory. One iteration is one whole start,
// from Application::run to the complete main menu; the counters are
// milliseconds after the launch (platform_ms, measured once before the
// first start, is what the program spends before it: fonts and SDL):
//   first_frame_ms    the first frame presented (the loading text on the sky)
//   atlases_ms        the last of the seven atlases in
//   menu_ms           the menu complete: title and buttons, at the later of
//                     the last atlas and the menu's 2.1 s wait

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "backends/headless_front_end.h"
#include "backends/platforms.h"
#include "config/config.h"
#include "engine/animation_cache.h"
#include "engine/audio.h"
#include "engine/detached.h"
#include "engine/files.h"
#include "engine/frame_cache.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/stage.h"
#include "engine/texture_cache.h"
#include "screens/app_delegate.h"
#include "screens/main_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The headless front end on the real clock, noting when the first frame is
// presented.
class TimedFrontEnd final : public engine::FrontEnd {
public:
    explicit TimedFrontEnd(Clock::time_point launch) : _launch(launch) {}

    bool createView(std::string_view title, float width, float height, float zoom) override {
        return _inner.createView(title, width, height, zoom);
    }
    bool hasView() const override { return _inner.hasView(); }
    void setTitle(std::string_view title) override { _inner.setTitle(title); }
    int frameWidth() const override { return _inner.frameWidth(); }
    int frameHeight() const override { return _inner.frameHeight(); }
    engine::FrontEndEvents pollEvents(engine::Stage& stage, double wait) override {
        return _inner.pollEvents(stage, wait);
    }
    void present(const engine::DrawList& frame) override {
        _inner.present(frame);
        if (!firstFrameMs) {
            firstFrameMs = msSince(_launch);
        }
    }
    bool saveScreenshot(const std::string& path) override { return _inner.saveScreenshot(path); }
    double now() const override { return std::chrono::duration<double>(Clock::now() - _launch).count(); }
    void waitUntil(double time) override {
        std::this_thread::sleep_until(
            _launch + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(time)));
    }

    std::optional<double> firstFrameMs;

private:
    Clock::time_point _launch;
    engine::HeadlessFrontEnd _inner;
};

bool menuComplete(const engine::Stage& stage) {
    const engine::Scene* scene = stage.getRunningScene();
    if (!scene || scene->getChildren().empty()) {
        return false;
    }
    const auto* menu = dynamic_cast<const MainScene*>(scene->getChildren().front().get());
    return menu && !menu->getMenuBtns().empty();
}

// The platform, the built assets beside the benchmarks and a data
// directory of its own; everything the shared caches hold is dropped before
// each start, as in a new process.
struct Setup {
    Setup() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvara-startup-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
        engine::SettingsStore::setDataDirectory(dir);
        engine::setLogSink([](std::string_view) {});
        const Clock::time_point before = Clock::now();
        engine::installHeadlessPlatform();
        platformMs = msSince(before);
        const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
        assetRoot = exe.parent_path().parent_path().string();  // the build tree holds res/
    }
    ~Setup() {
        engine::SettingsStore::setDataDirectory("");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    void freshProcess() const {
        engine::TextureCache::shared().reset();
        engine::FrameCache::shared().removeAllSpriteFrames();
        engine::AnimationCache::shared().removeAllAnimations();
        engine::Audio::shared().reset();
        engine::Files::shared().reset();
        engine::Files::shared().setAssetRoot(assetRoot);
        for (LoadTextureInfo& info : Config::textureList) {
            info.loaded = false;
        }
        MainScene::resetProcessState();
    }
    std::string dir;
    std::string assetRoot;
    double platformMs = 0;
};

void BM_StartToCompleteMenu(benchmark::State& state) {
    static Setup setup;
    double firstFrame = 0, atlases = 0, menu = 0;
    for (auto _ : state) {
        setup.freshProcess();
        const Clock::time_point launch = Clock::now();
        TimedFrontEnd frontEnd(launch);
        engine::Stage stage;
        std::optional<double> atlasesMs;
        // Heard after the menu's own listener, which completes the menu.
        stage.getEventDispatcher().addCustomEventListener("CE_TEXTURE_LOADED", [&] {
            if (!atlasesMs && Config::isAllTextureLoaded()) {
                atlasesMs = msSince(launch);
            }
            if (menuComplete(stage)) {
                stage.end();
            }
        });
        AppDelegate app;
        app.run(frontEnd, stage);
        const double menuMs = msSince(launch);
        if (!frontEnd.firstFrameMs || !atlasesMs || !menuComplete(stage)) {
            state.SkipWithError("the menu did not complete");
            break;
        }
        AppDelegate::finish();
        state.SetIterationTime(menuMs / 1000);
        firstFrame += *frontEnd.firstFrameMs;
        atlases += *atlasesMs;
        menu += menuMs;
    }
    const double n = double(state.iterations());
    state.counters["first_frame_ms"] = firstFrame / n;
    state.counters["atlases_ms"] = atlases / n;
    state.counters["menu_ms"] = menu / n;
    state.counters["platform_ms"] = setup.platformMs;
}
BENCHMARK(BM_StartToCompleteMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
