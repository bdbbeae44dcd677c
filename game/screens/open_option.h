#pragma once

// The program's --open option: open a screen straight away, on top of the
// first screen, once the atlases are in.
//
//   --open map    the challenge map (the challenge mode)

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Stage;
}

// Takes --open and its value out of `args` (the arguments after the program
// name), leaving the rest in order; "--open=map" is accepted too. Nothing
// when there is no --open; `error` names the problem (and nothing is taken)
// when the value is missing or names no screen.
std::optional<std::string> takeOpenOption(std::vector<std::string>& args, std::string& error);

// Pushes the screen named by takeOpenOption on `stage` as soon as every
// atlas has loaded. Main thread; call before the stage runs.
void openScreenWhenLoaded(engine::Stage& stage, const std::string& screen);
