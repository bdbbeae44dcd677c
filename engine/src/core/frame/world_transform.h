#pragma once

// World transforms for the visit: built from the parent's and the node's own
// fields, and followed by translation alone where only the parent moved.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "../local_transform.h"
#include "frame.h"

namespace engine {

inline void Frame::combineFlat(Mat4& out, const Mat4& parent, const Node::FlatTransform& l, Vec2& offset) {
    const float* p = parent.m;
    // The translation is summed as offset + the parent's, in that order, so
    // that moving the parent alone can reuse the offset with the same result.
    offset = {p[0] * l.tx + p[4] * l.ty, p[1] * l.tx + p[5] * l.ty};
    Node::writeFlat(
        out, Node::FlatTransform{p[0] * l.a + p[4] * l.b, p[1] * l.a + p[5] * l.b, p[0] * l.c + p[4] * l.d,
                                 p[1] * l.c + p[5] * l.d, offset.x + p[12], offset.y + p[13], p[10] * l.z});
}

inline void Frame::updateWorldTransform(Node& node, const Mat4& parentToWorld) {
    Node::FrameCache& cache = node._frameCache;
    const Node* parent = node._parent;
    const bool underParent = parent && &parentToWorld == &parent->_frameCache.worldTransform;
    if (underParent && !cache.transformDirty &&
        cache.parentLinearVersion == parent->_frameCache.linearVersion) {
        // Neither this node nor the parent's turn, scale or depth changed
        // since the last full build (a parent that only moved, as a scrolled
        // column does): only the translation follows, bit for bit what the
        // full product gives. The offset was made under a flat parent, and
        // the parent's count would have moved had it stopped being flat.
        cache.worldTransform.m[12] = cache.worldOffset.x + parentToWorld.m[12];
        cache.worldTransform.m[13] = cache.worldOffset.y + parentToWorld.m[13];
        return;
    }
    const float* w = cache.worldTransform.m;
    const float before[5] = {w[0], w[1], w[4], w[5], w[10]};
    const bool flat = parentToWorld.isAffine2D() && node.isFlat();
    if (flat) {
        // Straight from the fields: the stored local matrix is not needed for
        // drawing and stays as it is (rebuilt when someone asks for it).
        combineFlat(cache.worldTransform, parentToWorld, node.flatLocalTransform(), cache.worldOffset);
        cache.parentLinearVersion = underParent ? parent->_frameCache.linearVersion : 0;
    } else {
        cache.worldTransform = parentToWorld * node.updateLocalTransform();
        cache.parentLinearVersion = 0;
    }
    // The children's offsets depend on the five entries compared (and a
    // matrix that is not flat may have changed anywhere). Only children read
    // the count: one added later starts with a full build and takes the
    // count as it is then.
    const float after[5] = {w[0], w[1], w[4], w[5], w[10]};
    if (!node._children.empty() && (!flat || std::memcmp(before, after, sizeof before) != 0) &&
        ++cache.linearVersion == 0) {
        cache.linearVersion = 1;  // 0 means "no parent's" to the children
    }
}

inline Frame::ChildSpace Frame::childSpace(const Node& node) {
    const float* p = node._frameCache.worldTransform.m;
    return {p[0], p[1], p[4], p[5], p[12], p[13], node._frameCache.childStretch};
}

inline void Frame::measureChildStretch(Node& node) {
    Node::FrameCache& cache = node._frameCache;
    if (!cache.worldTransform.isAffine2D()) {
        cache.childStretch = -1;
        return;
    }
    // How much the matrix M stretches lengths, squared: the largest
    // eigenvalue of M^T M, bounded by its largest absolute row sum (exact
    // for a turn with a uniform scale, whose columns are orthogonal).
    const float* p = cache.worldTransform.m;
    const float c1 = p[0] * p[0] + p[1] * p[1], c2 = p[4] * p[4] + p[5] * p[5];
    cache.childStretch = std::max(c1, c2) + std::fabs(p[0] * p[4] + p[1] * p[5]);
}

}  // namespace engine
