#pragma once

// The frame: what turns the scene graph into a draw list each frame (the
// visit, the children's bounds that let it skip what cannot show, and the
// world transforms). It alone reads and writes a node's FrameCache; Node's
// setters and child list call the notices below.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/draw_list.h"
#include "engine/node.h"

namespace engine {

// Per child, in the order of the parent's children: what the visit needs to
// cull it without reading the child's node (which lives apart on the heap).
// Kept in place by the child's notices; rebuilt whole after children are
// reordered or removed (FrameCache::childBoundsDirty).
struct ChildBounds {
    Vec2 position;  // the child's
    // The child's radius (its subtree's, or its own for a leaf), squared,
    // in the parent's space; valid unless kBoundsStale.
    float reachSquared = 0;
    uint8_t flags = 0;
    // Moved since it was last tested (a byte of its own, so that a move
    // writes it without reading the entry).
    bool moved = false;
};

enum : uint8_t {
    kBoundsStale = 1,  // reach unknown: the child tests itself
    kHidden = 2,       // invisible
    kOwnVisit = 4,     // may have a visit of its own, which must run
    kCulled = 8,       // culled by bounds and not visited since (its transform is stale)
    kGroup = 16,       // has children
};

struct Node::ChildIndex {
    std::vector<ChildBounds> entries;
    // The view the culled children were last tested against, and whether
    // this visit's is the same (and the parent's transform unchanged): a
    // culled child that has not moved since is culled again without a test.
    float view[4] = {};
    bool sameView = false;
    // Entries marked kCulled.
    uint32_t culled = 0;
};

class Frame {
public:
    // The fewest children for which a node keeps entries for them.
    static constexpr size_t kIndexedChildren = 16;

    // ---- Notices from the node ------------------------------------------------
    static void moved(Node& node);         // its position
    static void turned(Node& node);        // its 2D rotation or depth scale
    static void resized(Node& node);       // its anchor, size or x-y scale
    static void depthChanged(Node& node);  // its 3D rotation or depth
    static void visibilityChanged(Node& node);
    static void drawsInsideContentChanged(Node& node);
    static void childAdded(Node& parent, Node& child);
    // After the child at `index` left the parent's list.
    static void childRemoved(Node& parent, size_t index);
    static void childrenReordered(const Node& parent) { parent._frameCache.childBoundsDirty = true; }
    static void reserveChildren(Node& parent, size_t count);

    // ---- The visit (visit.cpp) -------------------------------------------------
    static void visit(Node& node, DrawList& list, const Mat4& parentToWorld, bool parentTransformChanged);

private:
    // For a flat node that draws inside its content under a flat parent:
    // whether a circle round its position that holds everything it draws
    // lies outside what the frame shows. For a node with children, the
    // circle is the subtree's: Wholly when it lies inside the view (so that
    // nothing below needs testing), Maybe when it was not tested or
    // overlaps an edge.
    enum class InView : uint8_t { No, Maybe, Wholly };
    static InView testAgainstView(Node& node, DrawList& list, const Mat4& parentToWorld);
    // Whether the child at `index` is to be tested from its entry (its own
    // visit would test it, and it has nothing the entry cannot tell).
    static bool mayCullFromEntry(const Node& parent, size_t index, bool changed);
    // For a flat node not wholly in view, from a child that may be culled
    // from its entry: culls, from `from` up to `end`, the children that can
    // be judged out of view from their entries alone. Returns the first
    // child left to visit (or `end`); `tested` is set when that one was
    // found in view that way.
    static size_t cullChildren(Node& parent, size_t from, size_t end, DrawList& list, bool changed,
                               bool& tested);
    // Visits the child at `index`: a plain sprite leaf inline
    // (visitSpriteQuad), any other node through its own visit.
    static void visitChildAt(Node& parent, size_t index, DrawList& list, bool changed, bool tested,
                             bool readEntries);
    static void prefetchChild(const Node& parent, size_t index, bool readEntries);
    // Out of view this frame: skipped, its transform rebuilt when it shows.
    static void markCulled(Node& node, DrawList& list);
    // Node::visit for a childless node whose whole drawing is its sprite
    // quad, at global z 0, without the virtual visit and draw calls.
    // `tested`: the parent already found it may show.
    static void visitSpriteQuad(Node& node, DrawList& list, bool parentTransformChanged, bool tested);
    // The node's sprite quad was made for an older version of its texture:
    // a Sprite makes it afresh, an ImageView through its next draw() (null:
    // the node draws through draw() this frame).
    static const SpriteQuad* refreshStaleSpriteQuad(Node& node);
    // The cascaded opacity and colour for this frame, from the parent's.
    static void updateVisitColour(Node& node);

    // ---- The view (view.h) -------------------------------------------------------
    using DesignRect = DrawList::DesignRect;
    static const DesignRect& designView(const DrawList& list) { return list._view; }
    static bool circleOutsideView(const DrawList& list, float x, float y, float radiusSquared);
    static bool circleInsideView(const DrawList& list, float x, float y, float radiusSquared);
    static void countCulled(DrawList& list, int count) { list._culled += count; }

    // ---- The world transform (world_transform.h) --------------------------------
    // This node's world transform as its children's bounds tests read it
    // (one formula for a child's own test and the test from its entry).
    struct ChildSpace {
        float a, b, c, d, tx, ty;
        float stretch;  // FrameCache::childStretch
        Vec2 centre(Vec2 position) const {
            return {a * position.x + c * position.y + tx, b * position.x + d * position.y + ty};
        }
    };
    static ChildSpace childSpace(const Node& node);
    // Sets childStretch from this frame's world transform.
    static void measureChildStretch(Node& node);
    // out = parent * local, for a parent that acts only in the x-y plane.
    // `offset` receives the parent's linear part applied to the local
    // translation: the world translation less the parent's.
    static void combineFlat(Mat4& out, const Mat4& parent, const Node::FlatTransform& local, Vec2& offset);
    // Rebuilds the world transform; reads transformDirty (still set when
    // the node's own transform changed), which the caller clears after.
    static void updateWorldTransform(Node& node, const Mat4& parentToWorld);

    // ---- The children's bounds (child_bounds.h, child_bounds.cpp) ----------------
    static std::vector<ChildBounds>& childBounds(const Node& node) {
        return node._frameCache.childIndex->entries;
    }
    // The node's entry in its parent's childIndex, or null (no parent, or
    // the parent's entries are to be rebuilt).
    static ChildBounds* boundsInParent(const Node& node);
    // Marks the node's subtree radius stale, and every ancestor's (and
    // their entries in their parents' childIndex).
    static void markBoundsDirty(Node& node);
    // An entry for the node in its parent's childIndex, reach unknown.
    static ChildBounds staleEntry(const Node& node);
    // Refills the node's childIndex from its children, in drawing order.
    static void rebuildChildBounds(Node& node);
    // Whether the node's visit is Node::visit itself, judged by its type
    // (Node, or a Sprite that draws through its quad).
    static bool visitsPlainly(const Node& node);
    // subtreeRadius, recomputed first if stale (and the stale ones below).
    static float subtreeRadius(Node& node);
    // Keeps drawRadiusSquared in step with the anchor, size and scale.
    static void updateDrawRadius(Node& node);
};

}  // namespace engine
