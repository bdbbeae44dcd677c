#pragma once

// The program's --open option: show one part of the game straight away, over
// the first screen, once the atlases are in (as --play does for a game).
//
//   --open settings   the settings dialog
//   --open map        the challenge map (the challenge mode)

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Stage;
}

enum class OpenTarget {
    SETTINGS,
    MAP,
};

// Takes --open and its value out of `args` (the arguments after the program
// name), leaving the rest in order. Nothing when there is no --open; `error`
// names the problem (and nothing is taken) when the value is missing or
// unknown. "--open=settings" is accepted too.
std::optional<OpenTarget> takeOpenOption(std::vector<std::string>& args, std::string& error);

// Once every atlas has loaded, opens `target` over the screen running then
// (the first screen): the settings dialog with its flip, or the challenge
// map pushed on it. Main thread; call before the stage runs.
void openWhenLoaded(engine::Stage& stage, OpenTarget target);
