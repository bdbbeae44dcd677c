#include "screens/open_option.h"

#include "engine/stage.h"
#include "game_screen/play_option.h"
#include "records/config.h"
#include "screens/level_scene.h"

namespace {

bool isScreen(const std::string& name) {
    return name == "map";
}

}  // namespace

std::optional<std::string> takeOpenOption(std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        size_t taken = 1;
        if (args[i] == "--open" && i + 1 < args.size()) {
            value = args[i + 1];
            taken = 2;
        } else if (args[i].rfind("--open=", 0) == 0) {
            value = args[i].substr(7);
        } else if (args[i] != "--open") {
            continue;
        }
        if (!isScreen(value)) {
            error = "--open needs a screen: map";
            return std::nullopt;
        }
        args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i + taken));
        return value;
    }
    return std::nullopt;
}

void openScreenWhenLoaded(engine::Stage& stage, const std::string& screen) {
    if (screen != "map") {
        return;
    }
    runWhenAllAtlasesLoaded(stage, [](engine::Stage& on) {
        Config::gameMode = 1;
        on.pushScene(LevelScene::createScene());
    });
}
