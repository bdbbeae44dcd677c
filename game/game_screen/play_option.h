#pragma once

// The program's --play option: open the game screen straight away, on top of
// the first screen, so that a game can be played without the menus.
//
//   --play easy | medium | hard   an endless game of that difficulty
//   --play level N                challenge level N, counted from 1 as the
//                                 level map shows it (1 ... 999)

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Stage;
}

struct PlayRequest {
    int gameMode = 0;  // 0 endless, 1 challenge (as Config::gameMode)
    int n = 0;         // the difficulty (0 ... 2) or the 0-based level index
};

// Takes --play and its value(s) out of `args` (the arguments after the
// program name), leaving the rest in order. Nothing when there is no --play;
// `error` names the problem (and nothing is taken) when its value is missing
// or not one of the forms above. "--play=easy" is accepted too.
std::optional<PlayRequest> takePlayOption(std::vector<std::string>& args, std::string& error);

// Pushes the game screen for `request` on `stage` as soon as every atlas has
// loaded (the screen is built from them). A level that is still locked is not
// played: its records would land out of order. The highest open level is
// played instead, with a log line. Main thread; call before the stage runs.
void openGameWhenLoaded(engine::Stage& stage, PlayRequest request);
