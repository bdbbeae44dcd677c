// The desktop program: parses the command line, installs the desktop (or
// headless) platform and runs the application: the game (with --play, a game
// screen on top of the first screen; with --open, the settings dialog or the
// challenge map over it), or with --demo the engine's widget demo.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/desktop_front_end.h"
#include "backends/headless_front_end.h"
#include "backends/message_window.h"
#include "backends/platforms.h"
#include "demo_app.h"
#include "engine/application.h"
#include "engine/data_directory_lock.h"
#include "engine/end_signals.h"
#include "engine/files.h"
#include "engine/host_bridge.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/stage.h"
#include "game_screen/play_option.h"
#include "screens/app_delegate.h"
#include "screens/open_option.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Large blocks (decoded images, their pixels once a renderer holds them)
    // are mapped on their own, so that freeing one gives its memory back;
    // glibc would otherwise raise this limit as such blocks are freed and
    // keep later ones in a heap that does not shrink.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::string error;
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::optional<PlayRequest> play = takePlayOption(args, error);
    const std::optional<OpenTarget> open = error.empty() ? takeOpenOption(args, error) : std::nullopt;
    if (play && open) {
        error = "--play and --open cannot be used together";
    }
    const bool demo = std::erase(args, std::string("--demo")) > 0;
    if (!error.empty()) {
        std::fprintf(stderr, "kelvara: %s\n", error.c_str());
        return 2;
    }
    std::vector<const char*> rest;
    for (const std::string& arg : args) {
        rest.push_back(arg.c_str());
    }
    const auto options = engine::parseLaunchOptions(rest, error);
    if (!options) {
        std::fprintf(stderr, "kelvara: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        // The game's own option joins the engine's list, before the environment notes.
        std::string usage = engine::launchUsage("kelvara");
        const size_t notes = usage.find("\nEnvironment");
        usage.insert(
            notes == std::string::npos ? usage.size() : notes,
            "  --play MODE          open a game at once: easy, medium, hard, or level N (1 ... 999)\n"
            "  --open settings      open the settings dialog over the first screen at once\n"
            "  --open map           open the challenge map over the first screen at once\n"
            "  --demo               show the engine's widget demo instead of the game\n");
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("kelvara %s\n", KELVARA_VERSION);
        return 0;
    }
    // Without its images, sounds and texts the game could only show an empty
    // window and log every file it misses.
    const std::string assetRoot = engine::Files::shared().assetRoot();
    if (!std::filesystem::is_directory(std::filesystem::path(assetRoot) / "res")) {
        std::fprintf(stderr,
                     "kelvara: the game's files are missing: no res/ folder in %s "
                     "(KELVARA_ASSETS names the folder that holds res/)\n",
                     assetRoot.c_str());
        return 1;
    }
    if (!options->dataDir.empty()) {
        engine::SettingsStore::setDataDirectory(options->dataDir);
    }
    // A second copy on the same records would save its own snapshot of them
    // over the first one's. Where no lock can be taken the store reports why.
    const std::string dataDir = engine::SettingsStore::dataDirectory();
    if (const std::string tooLong = engine::SettingsStore::pathProblem(dataDir); !tooLong.empty()) {
        std::fprintf(stderr, "kelvara: %s\n", tooLong.c_str());
        return 1;
    }
    const engine::DataDirectoryLock dataLock = engine::DataDirectoryLock::acquire(dataDir);
    if (dataLock.outcome() == engine::DataDirectoryLock::Outcome::InUse) {
        const std::string message = "another copy of the game is using the data directory " + dataDir;
        std::fprintf(stderr, "kelvara: %s\n", message.c_str());
        if (!options->headless) {
            engine::showInWindowWithoutTerminal(
                "Kelvara", "Kelvara is running already: another copy keeps its records in " + dataDir +
                               ".\n\nClose that copy before starting the game again.");
        }
        return 1;
    }
    if (dataLock.outcome() == engine::DataDirectoryLock::Outcome::NotPossible && !dataDir.empty()) {
        engine::logf("settings: %s; another copy of the game is not kept out", dataLock.problem().c_str());
    }

    // A terminal closed, Ctrl+C or a plain kill ends the game in order, its
    // saves finished, before any library takes these signals for itself.
    engine::catchEndSignals();
    std::unique_ptr<engine::FrontEnd> frontEnd;
    if (options->headless) {
        if (!engine::installHeadlessPlatform()) {
            return 1;
        }
        // Left running, it keeps real time; asked for a screenshot, it gets
        // there as fast as it can (the frame is the same either way).
        frontEnd =
            std::make_unique<engine::HeadlessFrontEnd>(options->scale, options->screenshotPath.empty());
    } else {
        // The window system first: without a display nothing else is worth
        // starting (the front end has said why).
        auto desktop = std::make_unique<engine::DesktopFrontEnd>(engine::DesktopOptions{
            .scale = options->scale, .fullscreen = options->fullscreen, .onDisplayLost = [demo] {
                if (!demo) {
                    AppDelegate::finish();
                }
            }});
        if (!desktop->hasWindowSystem() || !engine::installDesktopPlatform()) {
            return 1;
        }
        frontEnd = std::move(desktop);
    }
    engine::registerDesktopHost();

    int exitCode = 0;
    {
        engine::Stage stage;
        auto run = [&](engine::Application& app) {
            app.setSystemLocales({engine::DesktopFrontEnd::systemLocale()});
            app.setLanguageOverride(options->language);
            if (!options->screenshotPath.empty()) {
                app.requestScreenshot(options->screenshotPath, options->screenshotAfter.value_or(0.0));
            }
            return app.run(*frontEnd, stage);
        };
        if (demo) {
            DemoApp app;
            exitCode = run(app);
        } else {
            AppDelegate app;
            if (play) {
                openGameWhenLoaded(stage, *play);
            }
            if (open) {
                openWhenLoaded(stage, *open);
            }
            exitCode = run(app);
        }
    }
    if (!demo && !AppDelegate::finish()) {
        exitCode = exitCode == 0 ? 1 : exitCode;
    }
    frontEnd.reset();
    engine::resetPlatform();
    return exitCode;
}
