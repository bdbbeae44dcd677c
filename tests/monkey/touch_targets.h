#pragma once

// What a monkey can aim at on the running screen: every shown node that
// listens for input (buttons, switches, the map, the menu's letters, the
// screens themselves) and every shown cell of a board, each as the part of
// its rectangle that lies on the screen (design points).

#include <vector>

#include "engine/geometry.h"
#include "harness/harness.h"

namespace monkey {

struct TouchTarget {
    engine::Rect area;  // in world (design) points, inside the screen
    bool cell = false;  // a board cell, not a control
};

std::vector<TouchTarget> touchTargets(Harness& harness);

}  // namespace monkey
