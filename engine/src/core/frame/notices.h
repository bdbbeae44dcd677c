#pragma once

// The notices Node's setters send on every frame of an animation, inline in
// the setters.

#include <algorithm>
#include <cmath>

#include "child_bounds.h"
#include "frame.h"

namespace engine {

inline void Frame::updateDrawRadius(Node& node) {
    // The content rectangle turns round the anchor: its farthest corner from
    // the anchor, scaled, bounds what the node draws in its parent's space.
    const Vec2 anchor = node.getAnchorPointInPoints();
    const Size& size = node._contentSize;
    const float dx = std::max(std::fabs(anchor.x), std::fabs(size.width - anchor.x));
    const float dy = std::max(std::fabs(anchor.y), std::fabs(size.height - anchor.y));
    const float scale = std::max(std::fabs(node._scaleX), std::fabs(node._scaleY));
    const float radiusSquared = (dx * dx + dy * dy) * scale * scale;
    // A leaf's bounds are its radius alone (animation frames of one size
    // leave it as it is); a parent's depend on its anchor and scale too.
    if (radiusSquared != node._frameCache.drawRadiusSquared || !node._children.empty()) {
        node._frameCache.drawRadiusSquared = radiusSquared;
        markBoundsDirty(node);
    }
}

inline void Frame::moved(Node& node) {
    node._frameCache.transformDirty = true;
    if (Node* parent = node._parent) {
        if (!parent->_frameCache.childBoundsDirty) {
            ChildBounds& bounds = childBounds(*parent)[node._frameCache.slot];
            bounds.position = node._position;
            bounds.moved = true;
        }
        if (!parent->_frameCache.boundsDirty) {
            markBoundsDirty(*parent);  // its children's reach changed, not this node's own
        }
    }
}

inline void Frame::turned(Node& node) {
    node._frameCache.transformDirty = true;
}

inline void Frame::resized(Node& node) {
    updateDrawRadius(node);
    node._frameCache.transformDirty = true;
}

}  // namespace engine
