#pragma once

#include "engine/geometry.h"

// The area that screens and dialogs lay out in: the visible size less the 100
// points at the bottom that only the background covers. Each screen sets it
// as it is made and when the window changes shape (BaseScene::_vsize names
// the same value); dialogs take their size from it.
struct ScreenArea {
    static engine::Size _size;
};
