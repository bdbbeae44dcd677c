#pragma once

// Where a monkey is: the running screen and the dialogs open on it.

#include <string>
#include <vector>

#include "harness/harness.h"

class BaseScene;
class MsgBox;

namespace monkey {

// The game's screen on the running scene, or null (between scenes).
BaseScene* runningScreen(Harness& harness);
// Its dialogs that are open, in the order of its children.
std::vector<MsgBox*> openDialogs(BaseScene* screen);
// "menu", "map", "game easy" / "game medium" / "game hard" / "game level",
// "none", followed by " + " and the name of each open dialog.
std::string screenName(Harness& harness);

}  // namespace monkey
