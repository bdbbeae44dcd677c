// The desktop program: parses the command line, installs the desktop (or
// headless) platform and runs the application.

#include <cstdio>
#include <memory>
#include <string>

#include "backends/desktop_front_end.h"
#include "backends/headless_front_end.h"
#include "backends/platforms.h"
#include "demo_app.h"
#include "engine/application.h"
#include "engine/host_bridge.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/stage.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = engine::parseLaunchOptions({argv + 1, static_cast<size_t>(argc - 1)}, error);
    if (!options) {
        std::fprintf(stderr, "kelvara: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(engine::launchUsage("kelvara").c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("kelvara %s\n", KELVARA_VERSION);
        return 0;
    }
    if (!options->dataDir.empty()) {
        engine::SettingsStore::setDataDirectory(options->dataDir);
    }

    std::unique_ptr<engine::FrontEnd> frontEnd;
    if (options->headless) {
        if (!engine::installHeadlessPlatform()) {
            return 1;
        }
        frontEnd = std::make_unique<engine::HeadlessFrontEnd>(options->scale);
    } else {
        if (!engine::installDesktopPlatform()) {
            return 1;
        }
        frontEnd = std::make_unique<engine::DesktopFrontEnd>(
            engine::DesktopOptions{.scale = options->scale, .fullscreen = options->fullscreen});
    }
    engine::registerDesktopHost();

    int exitCode = 0;
    {
        engine::Stage stage;
        DemoApp app;
        app.setSystemLocale(engine::DesktopFrontEnd::systemLocale());
        app.setLanguageOverride(options->language);
        if (!options->screenshotPath.empty()) {
            app.requestScreenshot(options->screenshotPath, options->screenshotAfter.value_or(0.0));
        }
        exitCode = app.run(*frontEnd, stage);
    }
    frontEnd.reset();
    engine::resetPlatform();
    return exitCode;
}
