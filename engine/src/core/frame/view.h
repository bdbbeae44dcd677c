#pragma once

// The visit's tests of a node's circle against what the frame shows under
// the current clip (the draw list's design view). A NaN anywhere keeps the
// circle: addQuad then judges what it draws.

#include <algorithm>

#include "frame.h"

namespace engine {

inline bool Frame::circleOutsideView(const DrawList& list, float x, float y, float radiusSquared) {
    // The largest distance past an edge of the view, compared squared (no
    // square root, one branch). The circle misses the view when it lies
    // wholly beyond any one edge.
    const DesignRect& v = list._view;
    const float gap = std::max(std::max(v.minX - x, x - v.maxX), std::max(v.minY - y, y - v.maxY));
    return gap > 0 && gap * gap >= radiusSquared;
}

inline bool Frame::circleInsideView(const DrawList& list, float x, float y, float radiusSquared) {
    const DesignRect& v = list._view;
    const bool centreInside = x >= v.minX && x <= v.maxX && y >= v.minY && y <= v.maxY;  // false for NaN
    const float room = std::min(std::min(x - v.minX, v.maxX - x), std::min(y - v.minY, v.maxY - y));
    return centreInside && room * room >= radiusSquared;
}

}  // namespace engine
