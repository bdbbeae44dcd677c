// The children's bounds: each node's radius round its position, the
// subtree's worked out lazily, and a parent's entries for its children,
// kept in step by the notices Node's setters and child list send.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <typeinfo>

#include "child_bounds.h"
#include "engine/sprite.h"
#include "frame.h"

namespace engine {

// ---- Notices ------------------------------------------------------------------------------

void Frame::depthChanged(Node& node) {
    node._frameCache.transformDirty = true;
    markBoundsDirty(node);
}

void Frame::visibilityChanged(Node& node) {
    if (ChildBounds* bounds = boundsInParent(node)) {
        bounds->flags = node._visible ? bounds->flags & ~kHidden : bounds->flags | kHidden;
    }
}

void Frame::drawsInsideContentChanged(Node& node) {
    markBoundsDirty(node);
}

void Frame::childAdded(Node& parent, Node& child) {
    child._frameCache.transformDirty = true;
    child._frameCache.plainVisit = visitsPlainly(child);
    child._frameCache.entryFresh = false;
    markBoundsDirty(parent);
    Node::FrameCache& cache = parent._frameCache;
    // Room for as many entries as children, so that a frame that adds no
    // child never allocates for the entries either.
    if (cache.childIndex && childBounds(parent).capacity() < parent._children.capacity()) {
        childBounds(parent).reserve(parent._children.capacity());
    }
    if (ChildBounds* bounds = boundsInParent(parent)) {
        bounds->flags |= kGroup;
    }
    if (!cache.childBoundsDirty) {
        child._frameCache.slot = uint32_t(childBounds(parent).size());
        childBounds(parent).push_back(staleEntry(child));
    }
}

void Frame::childRemoved(Node& parent, size_t index) {
    Node::FrameCache& cache = parent._frameCache;
    if (index == parent._children.size() && !cache.childBoundsDirty) {
        cache.childIndex->culled -= childBounds(parent).back().flags & kCulled ? 1 : 0;
        cache.someChildCulled = cache.childIndex->culled > 0;
        childBounds(parent).pop_back();
    } else {
        cache.childBoundsDirty = true;
    }
    if (ChildBounds* bounds = boundsInParent(parent); bounds && parent._children.empty()) {
        bounds->flags &= ~kGroup;
    }
    markBoundsDirty(parent);
}

void Frame::reserveChildren(Node& parent, size_t count) {
    if (!parent._frameCache.childIndex) {
        parent._frameCache.childIndex = std::make_unique<Node::ChildIndex>();
    }
    childBounds(parent).reserve(count);
}

// ---- Bounds -------------------------------------------------------------------------------

void Frame::markBoundsDirty(Node& node) {
    // A node whose bounds are not stale has a fresh entry in its parent only
    // if it is not stale itself, so the entries follow the same stop.
    for (Node* n = &node; n && !n->_frameCache.boundsDirty; n = n->_parent) {
        n->_frameCache.boundsDirty = true;
        n->_frameCache.entryFresh = false;
        if (ChildBounds* bounds = boundsInParent(*n)) {
            bounds->flags |= kBoundsStale;
        }
    }
}

void Frame::rebuildChildBounds(Node& node) {
    Node::FrameCache& cache = node._frameCache;
    if (!cache.childIndex) {
        cache.childIndex = std::make_unique<Node::ChildIndex>();
        childBounds(node).reserve(node._children.capacity());
    }
    childBounds(node).resize(node._children.size());
    cache.childIndex->culled = 0;
    cache.someChildCulled = false;
    for (size_t i = 0; i < node._children.size(); ++i) {
        Node& c = *node._children[i];
        c._frameCache.slot = uint32_t(i);
        c._frameCache.entryFresh = false;
        childBounds(node)[i] = staleEntry(c);
    }
    cache.childBoundsDirty = false;
}

ChildBounds Frame::staleEntry(const Node& node) {
    return {node._position, 0,
            uint8_t(kBoundsStale | (node._visible ? 0 : kHidden) |
                    (node._frameCache.plainVisit ? 0 : kOwnVisit) | (node._children.empty() ? 0 : kGroup))};
}

bool Frame::visitsPlainly(const Node& node) {
    return typeid(node) == typeid(Node) ||
           (node._spriteQuadCandidate && static_cast<const Sprite&>(node).drawsThroughQuad());
}

float Frame::subtreeRadius(Node& node) {
    Node::FrameCache& cache = node._frameCache;
    if (!cache.boundsDirty) {
        return cache.subtreeRadius;
    }
    cache.boundsDirty = false;
    if (!node._drawsInsideContent || !node.isFlat()) {
        // It may draw anywhere (or through the camera): never culled by bounds.
        cache.subtreeRadius = std::numeric_limits<float>::infinity();
        return cache.subtreeRadius;
    }
    // In this node's own space: every child's circle lies within the
    // farthest child position from the anchor plus the largest child
    // radius; the content within its farthest corner. Turning keeps
    // distances from the anchor, scaling stretches them by at most the
    // larger scale. A NaN anywhere stays NaN, which never culls.
    const Vec2 anchor = node.getAnchorPointInPoints();
    const Size& size = node._contentSize;
    const float dx = std::max(std::fabs(anchor.x), std::fabs(size.width - anchor.x));
    const float dy = std::max(std::fabs(anchor.y), std::fabs(size.height - anchor.y));
    auto keepLarger = [](float& kept, float value) { kept = value > kept || value != value ? value : kept; };
    float farthestSquared = 0, largest = 0, largestLeafSquared = 0;
    for (const RefPtr<Node>& child : node._children) {
        Node& c = *child;
        const float x = c._position.x - anchor.x, y = c._position.y - anchor.y;
        keepLarger(farthestSquared, x * x + y * y);
        if (c._children.empty()) {
            // A leaf's radius is kept up to date by its setters (squared).
            c._frameCache.boundsDirty = false;
            keepLarger(largestLeafSquared, c._drawsInsideContent && c.isFlat()
                                               ? c._frameCache.drawRadiusSquared
                                               : std::numeric_limits<float>::infinity());
        } else {
            keepLarger(largest, subtreeRadius(c));
        }
    }
    keepLarger(largest, std::sqrt(largestLeafSquared));
    const float own = std::sqrt(dx * dx + dy * dy), children = std::sqrt(farthestSquared) + largest;
    const float reach = own > children ? own : children;
    cache.subtreeRadius = reach * std::max(std::fabs(node._scaleX), std::fabs(node._scaleY));
    return cache.subtreeRadius;
}

}  // namespace engine
