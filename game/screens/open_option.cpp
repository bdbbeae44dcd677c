/*
 * Turns a start-up argument into a target and later opens what it names. takeOpenOption scans the
 * arguments, looks the value up in kTargets and cuts out what it has used. openWhenLoaded leaves a
 * callback with whenAllTextureLoaded, and that callback finds the game screen in the running scene
 * and either opens its settings dialog or pushes the level scene.
 */
#include "screens/open_option.h"

#include <string_view>
#include <utility>

#include "config/config.h"
#include "dialogs/config_msg_box.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "media/when_textures_loaded.h"
#include "screen_base/base_scene.h"
#include "screens/level_scene.h"

namespace {

constexpr std::pair<std::string_view, OpenTarget> kTargets[] = {
    {"settings", OpenTarget::SETTINGS},
    {"map", OpenTarget::MAP},
};

// The match is exact, case included.
std::optional<OpenTarget> targetNamed(std::string_view name) {
    for (const auto& [targetName, target] : kTargets) {
        if (name == targetName) {
            return target;
        }
    }
    return std::nullopt;
}

// The screen of the running scene, if it is one of the game's.
BaseScene* runningScreen(engine::Stage& stage) {
    engine::Scene* scene = stage.getRunningScene();
    if (!scene) {
        return nullptr;
    }
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<BaseScene*>(child.get())) {
            return screen;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<OpenTarget> takeOpenOption(std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        size_t taken = 1;
        if (args[i] == "--open" && i + 1 < args.size()) {
            // The next argument is taken as the value whatever it is: {"--open", "map", "x"} gives
            // "map" and leaves {"x"}.
            value = args[i + 1];
            taken = 2;
        } else if (args[i].starts_with("--open=")) {
            // 7 is the length of "--open=", and nothing after it gives an empty value.
            value = args[i].substr(7);
        } else if (args[i] != "--open") {
            continue;
        }
        const std::optional<OpenTarget> target = targetNamed(value);
        if (!target) {
            error = "--open needs what to open: settings or map";
            // A value that was given is quoted back, even an empty one passed as a separate
            // argument.
            if (taken == 2 || !value.empty()) {
                error = "--open: \"" + value + "\" is not settings or map";
            }
            return std::nullopt;
        }
        // The function returns straight after erasing, so the shifted indexes are not used again;
        // a second --open further on stays in the list.
        args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i + taken));
        return target;
    }
    return std::nullopt;
}

void openWhenLoaded(engine::Stage& stage, OpenTarget target) {
    whenAllTextureLoaded(stage, [target](engine::Stage& on) {
        // Looked up inside the callback, because the running scene may have changed since the
        // option was read.
        BaseScene* screen = runningScreen(on);
        if (!screen) {
            engine::log("--open: no game screen is running");
            return;
        }
        switch (target) {
            case OpenTarget::SETTINGS:
                if (ConfigMsgBox* settings = screen->getConfigMsgBox()) {
                    settings->open(true);
                }
                break;
            case OpenTarget::MAP:
                // Set before createScene, so the level scene is built with the mode already in
                // place.
                Config::gameMode = 1;
                on.pushScene(LevelScene::createScene());
                break;
        }
    });
}
