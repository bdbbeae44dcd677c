// The visit: each frame, the scene graph walked in drawing order into the
// draw list.
//
// How it skips what cannot show. A node keeps a circle round its position
// (FrameCache::drawRadiusSquared for its own content, subtreeRadius for
// everything below it as well), in its parent's space; the parent's world
// transform, measured once for all its children (childStretch), carries the
// circle to design points, where it is compared with the draw list's view
// (the frame under the current clip). A node whose circle misses the view is
// culled before its world transform is built: it is marked (transformDirty,
// culledLastFrame) and rebuilt once it shows. A circle wholly inside the view
// spares everything below its own test (childrenInView).
//
// A parent of kIndexedChildren children or more keeps one entry per child in
// its ChildIndex (position, squared reach, flags), kept up to date by the
// children's notices. While some child is culled, children that would test
// themselves are tested from the entries, and a run of them that stays out
// of view costs no read of their nodes; an unchanged culled child under an
// unchanged view (ChildIndex::sameView) is not even tested again. Entries go
// stale (childBoundsDirty) when the children are reordered or removed, or in
// a frame that does not test them, and are rebuilt before they are read.
//
// A subtree in view whose bounds keep changing has them worked out again
// every eighth frame only (boundsWait). A childless sprite whose drawing is
// one quad is drawn here (visitSpriteQuad) without the virtual visit and
// draw calls. Culled nodes count as culled quads in the draw list.

#include "child_bounds.h"
#include "engine/sprite.h"
#include "frame.h"
#include "view.h"
#include "world_transform.h"

namespace engine {
namespace {

// Whether the texture still has the pixels the quad was made for (a label
// redraws its texture in place); draw() rebuilds the quad when it has not.
inline bool spriteQuadCurrent(const SpriteQuad& quad) {
    return !quad.texture || quad.texture->getVersion() == quad.textureVersion;
}

}  // namespace

void Node::visit(DrawList& list, const Mat4& parentToWorld, bool parentTransformChanged) {
    Frame::visit(*this, list, parentToWorld, parentTransformChanged);
}

inline Frame::InView Frame::testAgainstView(Node& node, DrawList& list, const Mat4& parentToWorld) {
    Node::FrameCache& cache = node._frameCache;
    // Only under the parent's own visit, which measured its matrix for all
    // its children at once (a negative stretch: not flat, no early cull).
    const Node* parent = node._parent;
    if (!parent || &parentToWorld != &parent->_frameCache.worldTransform ||
        parent->_frameCache.childStretch < 0 || !node.isFlat()) {
        return InView::Maybe;
    }
    float radiusSquared = cache.drawRadiusSquared;
    if (!node._children.empty()) {
        // A subtree in view whose bounds keep changing (cells animating, a
        // board shaking) would pay for working them out every frame and
        // almost never gain: while it stays in view that is done every
        // eighth frame only, so it is skipped at most a few frames late.
        if (cache.boundsDirty && !cache.culledLastFrame && cache.boundsWait > 0) {
            --cache.boundsWait;
            return InView::Maybe;
        }
        cache.boundsWait = 7;
        const float radius = subtreeRadius(node);
        radiusSquared = radius * radius;
    } else {
        cache.boundsDirty = false;  // a leaf's radius is always up to date
    }
    // The parent may test this node from its entry from now on (a leaf that
    // may draw beyond its content keeps testing itself, as it alone knows).
    if (ChildBounds* bounds = cache.entryFresh ? nullptr : boundsInParent(node);
        bounds && (node._drawsInsideContent || !node._children.empty())) {
        bounds->reachSquared = radiusSquared;
        bounds->flags &= ~kBoundsStale;
        cache.entryFresh = true;
    }
    const ChildSpace space = childSpace(*parent);
    const Vec2 centre = space.centre(node._position);
    radiusSquared *= space.stretch;
    if (circleOutsideView(list, centre.x, centre.y, radiusSquared)) {
        return InView::No;
    }
    // Whether the children can skip their own tests (a leaf has none).
    return !node._children.empty() && circleInsideView(list, centre.x, centre.y, radiusSquared)
               ? InView::Wholly
               : InView::Maybe;
}

inline void Frame::updateVisitColour(Node& node) {
    Node::FrameCache& cache = node._frameCache;
    const Node* parent = node._parent;
    cache.visitOpacity = (parent && parent->_cascadeOpacity)
                             ? uint8_t(unsigned(node._opacity) * parent->_frameCache.visitOpacity / 255)
                             : node._opacity;
    if (parent && parent->_cascadeColor) {
        const Color3B& above = parent->_frameCache.visitColor;
        cache.visitColor = Color3B{uint8_t(unsigned(node._color.r) * above.r / 255),
                                   uint8_t(unsigned(node._color.g) * above.g / 255),
                                   uint8_t(unsigned(node._color.b) * above.b / 255)};
    } else {
        cache.visitColor = node._color;
    }
}

void Frame::visit(Node& node, DrawList& list, const Mat4& parentToWorld, bool parentTransformChanged) {
    Node::FrameCache& cache = node._frameCache;
    if (!node._visible) {
        // The world transform goes stale while hidden; refresh it on the
        // next visit.
        if (parentTransformChanged) {
            cache.transformDirty = true;
        }
        return;
    }
    const bool changed = parentTransformChanged || cache.transformDirty;
    // Out of view before its new world transform is built: the node and its
    // subtree are skipped (transform, draw hooks, children) and rebuilt once
    // they can show. A childless node that has not moved skips that work
    // anyway and is culled when it draws. Below a node wholly in view
    // nothing is tested.
    bool whollyInView = node._parent && node._parent->_frameCache.childrenInView;
    if (!whollyInView && node._drawsInsideContent && (changed || !node._children.empty())) {
        const InView seen = testAgainstView(node, list, parentToWorld);
        if (seen == InView::No) {
            markCulled(node, list);
            return;
        }
        whollyInView = seen == InView::Wholly;
    }
    cache.culledLastFrame = false;
    if (changed) {
        updateWorldTransform(node, parentToWorld);
        cache.transformDirty = false;
    }
    updateVisitColour(node);

    node.sortChildrenIfNeeded();
    size_t i = 0;
    const std::vector<RefPtr<Node>>& children = node._children;
    const size_t count = children.size();
    // Whether the children's entries are read: only when they are tested at
    // all and some were culled.
    bool readEntries = false;
    if (count > 0) {
        measureChildStretch(node);
        cache.childrenInView = whollyInView;
        if (whollyInView || cache.childStretch < 0) {
            // The children are not tested: their entries are left alone
            // (their culled marks not cleared one by one) and made afresh
            // once they are tested again.
            if (cache.someChildCulled) {
                cache.childBoundsDirty = true;
            }
        } else {
            // Only a node of many children keeps entries: a small group's
            // children are read anyway when they show, and entries of
            // their own would only add lines to read.
            if (cache.childBoundsDirty && count >= kIndexedChildren) {
                rebuildChildBounds(node);
            }
            // Entries pay where they spare reading culled children; the
            // others test themselves as cheaply.
            readEntries = !cache.childBoundsDirty && cache.someChildCulled;
            if (readEntries) {
                const DesignRect& view = designView(list);
                float* last = cache.childIndex->view;
                cache.childIndex->sameView = !changed && view.minX == last[0] && view.minY == last[1] &&
                                             view.maxX == last[2] && view.maxY == last[3];
                last[0] = view.minX, last[1] = view.minY, last[2] = view.maxX, last[3] = view.maxY;
            }
        }
    }
    for (; i < count && children[i]->_localZOrder < 0; ++i) {
        bool tested = false;
        if (!readEntries || !mayCullFromEntry(node, i, changed) ||
            cullChildren(node, i, i + 1, list, changed, tested) == i) {
            visitChildAt(node, i, list, changed, tested, readEntries);
        }
    }
    if (node._spriteQuad && node._globalZOrder == 0 &&
        (spriteQuadCurrent(*node._spriteQuad) || refreshStaleSpriteQuad(node))) {
        list.addSpriteQuad(*node._spriteQuad, cache.worldTransform,
                           Color4B(cache.visitColor, cache.visitOpacity));
    } else {
        list.queueNode(&node, &cache.worldTransform);
    }
    while (i < count) {
        bool tested = false;
        if (readEntries && mayCullFromEntry(node, i, changed) &&
            (i = cullChildren(node, i, count, list, changed, tested)) == count) {
            break;
        }
        visitChildAt(node, i++, list, changed, tested, readEntries);
    }
}

inline void Frame::markCulled(Node& node, DrawList& list) {
    node._frameCache.transformDirty = true;  // rebuilt when it comes back
    node._frameCache.culledLastFrame = true;
    if (ChildBounds* bounds = boundsInParent(node); bounds && !(bounds->flags & kCulled)) {
        bounds->flags |= kCulled;
        Node& parent = *node._parent;
        Node::ChildIndex& index = *parent._frameCache.childIndex;
        if (index.culled++ == 0) {
            // The first culled child: the view it was tested against is
            // the one the next frame compares with.
            const DesignRect& view = designView(list);
            index.view[0] = view.minX, index.view[1] = view.minY, index.view[2] = view.maxX,
            index.view[3] = view.maxY;
            parent._frameCache.someChildCulled = true;
        }
    }
    countCulled(list, 1);
}

inline void Frame::prefetchChild(const Node& parent, size_t index, bool readEntries) {
    // The children live apart on the heap: asking for a later one's first
    // lines early overlaps its memory wait with this child's work. One
    // culled the frame before most likely is again and is not read.
    if (index < parent._children.size() && (!readEntries || !(childBounds(parent)[index].flags & kCulled))) {
        const char* child = reinterpret_cast<const char*>(parent._children[index].get());
        __builtin_prefetch(child);
        __builtin_prefetch(child + 64);
    }
}

inline bool Frame::mayCullFromEntry(const Node& parent, size_t index, bool changed) {
    if (parent._frameCache.childBoundsDirty) {
        return false;
    }
    // A group tests itself unless it was culled: its own test also tells
    // whether its children need testing.
    const uint8_t flags = childBounds(parent)[index].flags;
    return !(flags & (kBoundsStale | kHidden | kOwnVisit)) &&
           ((flags & kCulled) || (changed && !(flags & kGroup)));
}

inline size_t Frame::cullChildren(Node& parent, size_t from, size_t end, DrawList& list, bool changed,
                                  bool& tested) {
    // A child is tested from its entry where its own visit would test it:
    // its transform changed (all do when the parent's did) or it was culled
    // before, which left it marked changed. A run of children that stay out
    // of view then costs no read of their nodes, and the loop holds what it
    // reads in registers.
    const ChildSpace space = childSpace(parent);
    std::vector<ChildBounds>& entries = childBounds(parent);
    const bool sameView = parent._frameCache.childIndex->sameView;
    int stillCulled = 0;
    size_t i = from;
    for (; i < end; ++i) {
        if (i > from && !mayCullFromEntry(parent, i, changed)) {
            break;
        }
        ChildBounds& entry = entries[i];
        const uint8_t flags = entry.flags;
        if ((flags & kCulled) && !entry.moved && sameView) {
            ++stillCulled;  // the same test with the same figures as last frame
            continue;
        }
        const Vec2 centre = space.centre(entry.position);
        if (!circleOutsideView(list, centre.x, centre.y, entry.reachSquared * space.stretch)) {
            tested = true;
            break;
        }
        if (entry.moved) {
            entry.moved = false;
        }
        if (flags & kCulled) {
            ++stillCulled;
        } else {
            markCulled(*parent._children[i], list);
        }
    }
    countCulled(list, stillCulled);
    return i;
}

inline void Frame::visitChildAt(Node& parent, size_t index, DrawList& list, bool changed, bool tested,
                                bool readEntries) {
    // The child shows or may: it is no longer culled, and it gets its own
    // visit (a visit override always does).
    if (readEntries && (childBounds(parent)[index].flags & kCulled)) {
        childBounds(parent)[index].flags &= ~kCulled;
        parent._frameCache.someChildCulled = --parent._frameCache.childIndex->culled > 0;
    }
    prefetchChild(parent, index + 2, readEntries);
    Node& child = *parent._children[index];
    if (child._spriteQuadCandidate && !child._spriteQuad) {
        static_cast<Sprite&>(child).prepareSpriteQuad();
    }
    if (child._spriteQuad && child._globalZOrder == 0 && child._children.empty()) {
        visitSpriteQuad(child, list, changed, tested);
    } else {
        child.visit(list, parent._frameCache.worldTransform, changed);
    }
}

const SpriteQuad* Frame::refreshStaleSpriteQuad(Node& node) {
    // Only a Sprite is a candidate while it has a quad; an ImageView keeps
    // its own and never is.
    if (node._spriteQuadCandidate) {
        return static_cast<Sprite&>(node).prepareSpriteQuad();
    }
    node._spriteQuad = nullptr;
    return nullptr;
}

// The steps of visit that concern a childless node drawn at once, with
// Sprite::draw's single quad in place of the draw hook.
inline void Frame::visitSpriteQuad(Node& node, DrawList& list, bool parentTransformChanged, bool tested) {
    Node::FrameCache& cache = node._frameCache;
    if (!node._visible) {
        if (parentTransformChanged) {
            cache.transformDirty = true;
        }
        return;
    }
    const bool changed = parentTransformChanged || cache.transformDirty;
    const Node& parent = *node._parent;
    const Mat4& parentToWorld = parent._frameCache.worldTransform;
    // A still quad that was culled last frame most likely is again: the
    // bounds test is cheaper than building its vertices to find out.
    if (changed && !tested && !parent._frameCache.childrenInView &&
        testAgainstView(node, list, parentToWorld) == InView::No) {
        markCulled(node, list);
        return;
    }
    if (changed) {
        updateWorldTransform(node, parentToWorld);
        cache.transformDirty = false;
    }
    updateVisitColour(node);
    // The quad is read only now, for a node that may show: a culled one
    // never touches it.
    const SpriteQuad* quad = node._spriteQuad;
    if (!spriteQuadCurrent(*quad) && !(quad = refreshStaleSpriteQuad(node))) {
        list.queueNode(&node, &cache.worldTransform);  // no longer one quad (tiles, nine-slice)
        return;
    }
    cache.culledLastFrame =
        !list.addSpriteQuad(*quad, cache.worldTransform, Color4B(cache.visitColor, cache.visitOpacity));
}

}  // namespace engine
