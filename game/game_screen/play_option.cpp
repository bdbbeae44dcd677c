/*
 * Turns the --play command-line option into a game screen pushed over the current one.
 * takePlayOption checks the words and cuts them out of the argument list, and the PlayRequest it
 * gives carries a mode and a zero-based number. openGameWhenLoaded keeps a copy of that request
 * until the textures are in, and only then compares it with the unlocked levels and writes
 * Config::gameMode.
 */
#include "game_screen/play_option.h"

#include <algorithm>
#include <charconv>

#include "config/config.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "game_screen/game_scene.h"
#include "media/when_textures_loaded.h"

namespace {

std::optional<int> difficultyNamed(const std::string& name) {
    if (name == "easy") {
        return 0;
    }
    if (name == "medium") {
        return 1;
    }
    if (name == "hard") {
        return 2;
    }
    return std::nullopt;
}

std::optional<int> levelNumber(const std::string& text) {
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [rest, failure] = std::from_chars(text.data(), end, number);
    // Comparing rest with end refuses trailing characters, so "12x" fails; empty text and a number
    // too big for int come back as a failure. The upper bound is 998 + 1 = 999.
    if (failure != std::errc() || rest != end || number < 1 || number > GameScene::kLastLevel + 1) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::optional<PlayRequest> takePlayOption(std::vector<std::string>& args, std::string& error) {
    const char* const usage = "--play needs easy, medium, hard or level N (N from 1 to 999)";
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        // Counts the arguments the option uses up: "--play=easy" takes 1, "--play hard" 2 and
        // "--play level 5" 3.
        size_t taken = 1;
        if (args[i] == "--play") {
            if (i + 1 >= args.size()) {
                error = usage;
                return std::nullopt;
            }
            value = args[i + 1];
            taken = 2;
        } else if (args[i].rfind("--play=", 0) == 0) {
            value = args[i].substr(7);
        } else {
            continue;
        }

        PlayRequest request;
        if (const std::optional<int> difficulty = difficultyNamed(value)) {
            request.n = *difficulty;
        } else if (value == "level" && i + taken < args.size()) {
            const std::optional<int> number = levelNumber(args[i + taken]);
            if (!number) {
                error = "--play level: \"" + args[i + taken] + "\" is not a level from 1 to 999";
                return std::nullopt;
            }
            request.gameMode = 1;
            request.n = *number - 1;
            ++taken;
        } else {
            error = usage;
            return std::nullopt;
        }
        // Reached only with a complete request, so every error return leaves args as it was.
        args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i + taken));
        return request;
    }
    return std::nullopt;
}

void openGameWhenLoaded(engine::Stage& stage, PlayRequest request) {
    whenAllTextureLoaded(stage, [request](engine::Stage& on) {
        int n = request.n;
        if (request.gameMode == 1) {
            // levelUnlocked works as a count: 5 makes index 4 the highest open one, and 0 still
            // leaves index 0. A request for level 9 (n = 8) then becomes n = 4, logged as level 5.
            const int highestOpen = std::max(0, int(Config::levelUnlocked.get()) - 1);
            if (n > highestOpen) {
                engine::logf("--play: level %d is locked; playing level %d, the highest open one", n + 1,
                             highestOpen + 1);
                n = highestOpen;
            }
        }
        // Must come before createScene, which reads n as a level or a difficulty according to this
        // mode.
        Config::gameMode = request.gameMode;
        on.pushScene(GameScene::createScene(n));
    });
}
