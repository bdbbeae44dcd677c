#pragma once

// Node: the element of the scene graph. Everything drawn or animated is a node
// (Scene, Layer, Sprite and the widgets derive from it).
//
// Coordinates: a node's position is in its parent's space, in points, y up.
// The local transform is
//     T(position, positionZ) * Rx * Ry * Rz(rotation) * S(scaleX, scaleY, scaleZ) * T(-anchorInPoints)
// where anchorInPoints = anchorPoint * contentSize; the 2D rotation turns
// clockwise by `rotation` degrees, Rx and Ry are the 3D rotation's x and y
// angles (right-handed, degrees). A node whose chain has any 3D part is drawn
// through the stage's perspective camera; a flat chain maps 1:1 to the screen.
//
// Lifetime: nodes are made with `create` (see ref.h) and owned by their
// parent. They must be destroyed before the Stage that was current when they
// were made (the harness and the program do this by tearing down the scene
// stack first). All node functions are main-thread only.
//
// Running: a node is running while it belongs to the running scene. Its
// actions and schedules advance only while it is running and not paused; its
// event listeners hear only while it is running. onEnter/onExit mark the
// change and pass it on to the children (override them and call the base).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Action;
class DrawList;
class Scene;
class Sprite;
class Stage;
struct SpriteQuad;

// Callback of a scheduled task: receives the seconds since its previous run
// (or since it was scheduled, for the first run).
using ScheduleCallback = std::function<void(float)>;

// Repeat count meaning "without end".
inline constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

// Tag value of nodes and actions that have none.
inline constexpr int kInvalidTag = -1;

class Node : public Ref {
public:
    static RefPtr<Node> create() { return createHelper<Node>(); }

    Node();
    ~Node() override;

    // Second construction step, run by create. Returns false to make create
    // fail. Subclasses call the base first.
    virtual bool init() { return true; }

    // ---- Position, anchor, size ------------------------------------------------
    void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    // Depth of the node in its parent's space (points, towards the viewer).
    void setPositionZ(float z);
    float getPositionZ() const { return _positionZ; }

    // Which point of the content rectangle sits at the position, as a fraction
    // of the content size: (0, 0) bottom left, (0.5, 0.5) centre. Default (0, 0).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    // ---- Scale, rotation -----------------------------------------------------
    // setScale(s) sets x, y and z to s directly (it does not call the other
    // setters). The scale-to action calls setScaleX, setScaleY and setScaleZ,
    // in that order, on every step, so overriding setScaleZ sees every frame
    // of a scale animation.
    virtual void setScale(float scale);
    // Sets x and y directly (z stays).
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual void setScaleZ(float scaleZ);
    // The x scale (the uniform scale when x and y agree).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    float getScaleZ() const { return _scaleZ; }

    // 2D rotation in degrees, clockwise. Same as the z angle of the 3D rotation.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation3D.z; }
    // 3D rotation (x, y, z) in degrees; z is the 2D rotation above. A node
    // turned 90 degrees about x shows edge-on.
    virtual void setRotation3D(const Vec3& degrees);
    Vec3 getRotation3D() const { return _rotation3D; }

    // ---- Order, visibility, colour --------------------------------------------
    // Order among siblings: lower draws first; children below 0 draw before
    // their parent. Ties keep the order in which they were added.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // Order across the whole scene: after the visit, nodes draw sorted by
    // global z (stable, default 0), so a node with global z 10000 draws above
    // everything else. Applies to this node's own drawing only.
    virtual void setGlobalZOrder(float z);
    float getGlobalZOrder() const { return _globalZOrder; }

    // An invisible node and its whole subtree are not drawn (they still run
    // actions and listeners).
    virtual void setVisible(bool visible) {
        if (visible != _visible) {
            changeVisibility(visible);
        }
    }
    bool isVisible() const { return _visible; }

    // Opacity 0 ... 255. With cascading on, the node's displayed opacity
    // multiplies into its children's (displayed = own * parent displayed / 255,
    // for children of a cascading parent). Cascading is off by default.
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    uint8_t getOpacity() const { return _opacity; }
    uint8_t getDisplayedOpacity() const;
    virtual void setCascadeOpacityEnabled(bool cascade) { _cascadeOpacity = cascade; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }

    // Tint, multiplied per channel into what the node draws; cascades like
    // opacity when cascading colour is on (off by default).
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    Color3B getDisplayedColor() const;
    virtual void setCascadeColorEnabled(bool cascade) { _cascadeColor = cascade; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // ---- Names, tags, children -------------------------------------------------
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // Adds a child (taking a reference). A null child, or one that already
    // has a parent, is refused (logged). If this node is running, the child
    // enters at once. All forms go through addChildWith, the one to override.
    // Without a z-order the child keeps the local z-order it already has.
    void addChild(RefPtr<Node> child) {
        const int z = child ? child->getLocalZOrder() : 0;
        addChildWith(std::move(child), z, kInvalidTag, nullptr);
    }
    void addChild(RefPtr<Node> child, int localZOrder) {
        addChildWith(std::move(child), localZOrder, kInvalidTag, nullptr);
    }
    void addChild(RefPtr<Node> child, int localZOrder, const std::string& name) {
        addChildWith(std::move(child), localZOrder, kInvalidTag, &name);
    }
    void addChild(RefPtr<Node> child, int localZOrder, int tag) {
        addChildWith(std::move(child), localZOrder, tag, nullptr);
    }
    // Sets the child's local z-order, tag (unless kInvalidTag) and name
    // (unless null), then attaches it.
    virtual void addChildWith(RefPtr<Node> child, int localZOrder, int tag, const std::string* name);

    // Room for `count` children, so that adding up to that many later (in a
    // frame that must not allocate) allocates nothing.
    void reserveChildren(size_t count);

    // The first direct child with that name / tag, or null.
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    Node* getChildByTag(int tag) const;
    // Children in drawing order (sorted by local z-order, ties by arrival).
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    // Removal. With `cleanup` (the default) the removed node also stops all
    // its actions and schedules and drops its event listeners, recursively.
    // A removed node is destroyed once no one else references it.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    // ---- Transforms and coordinate conversion ---------------------------------
    // Node space -> parent space.
    const Mat4& getNodeToParentTransform() const;
    // Node space -> world (design) space, through every ancestor.
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    // World point -> this node's space (origin at the content's bottom left).
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // This node's space -> world point.
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point instead of the bottom left.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // ---- Lifecycle ---------------------------------------------------------
    // Called when the node becomes part of the running scene / leaves it.
    // onEnter resumes the node's actions and schedules, onExit pauses them.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return _running; }
    // Stops actions and schedules and drops listeners of this node and its
    // subtree. Removal with cleanup calls it.
    virtual void cleanup();

    // ---- Drawing ------------------------------------------------------------
    // Adds this node's own geometry to the frame. `nodeToWorld` maps node
    // space to world space; DrawList::addQuad and friends project it to the
    // screen. The base node draws nothing.
    virtual void draw(DrawList& list, const Mat4& nodeToWorld);
    // Walks this node and its children in drawing order. Overriding visit
    // (and calling the base) lets a node wrap its subtree, e.g. with
    // DrawList::pushClip / popClip.
    virtual void visit(DrawList& list, const Mat4& parentToWorld, bool parentTransformChanged);

    // ---- Actions --------------------------------------------------------------
    // Starts the action on this node and returns it (non-owning), or null
    // for a null action or one already running on a node. It advances
    // from the next action step of the stage: every step while the node runs
    // and is not paused.
    Action* runAction(RefPtr<Action> action);
    // Stops every action of this node; their pending calls never run.
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- Schedules ------------------------------------------------------------
    // Runs `callback` under `key` on this node: first after `delay` seconds
    // (or after `interval` when the delay is 0), then every `interval` seconds
    // (0 = every frame), `repeat` more times (kRepeatForever: without end).
    // Scheduling a key the node already uses replaces that schedule and starts
    // it afresh. See scheduler.h for the exact timing.
    void schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    // Every `interval` seconds, without end.
    void schedule(ScheduleCallback callback, float interval, const std::string& key);
    // Every frame, without end.
    void schedule(ScheduleCallback callback, const std::string& key);
    // Once, after `delay` seconds.
    void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Removes every keyed schedule and the per-frame update of this node.
    void unscheduleAllCallbacks();

    // Calls update(dt) every frame (lower priority first) until unscheduleUpdate.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt);

    // Pauses / resumes this node's actions and schedules (not its children's).
    void pause();
    void resume();

    // The stage this node was made under (null when none existed).
    Stage* getStage() const { return _stage; }
    // Event listeners registered with scene-graph priority for this node
    // (the nodes that take touches, keys or the mouse).
    bool hasEventListeners() const { return _listenerCount > 0; }

protected:
    // Promises that draw() puts nothing outside the content rectangle. The
    // visit skips a node whose own bounds and those of everything below it
    // cannot reach the frame or the current clip, before its transform is
    // even built; a node that breaks the promise (and its ancestors) is
    // never skipped that way. On by default (the base draw draws nothing):
    // a draw hook that can draw beyond the content must clear it (Label
    // does for its shadow).
    void setDrawsInsideContent(bool inside);

    // For draw hooks: the displayed opacity and colour of this node in the
    // frame being built (cascading applied).
    uint8_t getVisitOpacity() const { return _frameCache.visitOpacity; }
    Color3B getVisitColor() const { return _frameCache.visitColor; }

private:
    // The frame (engine/src/core/frame/): the visit, the children's bounds
    // and the world transform. It alone reads and writes _frameCache; the
    // setters below only tell it what changed.
    friend class Frame;
    struct ChildIndex;

    // A transform that acts only in the x-y plane: x' = a x + c y + tx,
    // y' = b x + d y + ty, z' = z z (the Mat4 entries 0, 1, 4, 5, 12, 13, 10).
    struct FlatTransform {
        float a, b, c, d, tx, ty, z;
    };
    static void writeFlat(Mat4& out, const FlatTransform& f);
    FlatTransform flatLocalTransform() const;
    const Mat4& updateLocalTransform() const;
    // No 3D rotation and no depth: the local transform acts in the x-y plane.
    bool isFlat() const { return _flat; }

    void insertChild(RefPtr<Node> child, int localZOrder);
    void sortChildrenIfNeeded() const;
    void detachChild(size_t index, bool cleanup);
    void changeVisibility(bool visible);

    // What the frame's visit keeps of this node from one frame to the next.
    // Laid out by use, beside the attributes the visit reads: see the
    // fields of Node below.
    struct FrameCache {
        // The world transform kept for drawing is stale (cleared by visit).
        bool transformDirty = true;
        // The visit found this node outside the view in the frame before.
        bool culledLastFrame = false;
        // Known to have no visit of its own (set when it is added to a parent).
        bool plainVisit = false;
        bool boundsDirty = true;
        // This frame's visit found this node's whole subtree inside the view:
        // its children skip their own tests.
        bool childrenInView = false;
        // This node's entry in its parent's childIndex holds its reach (so the
        // node's own test need not write it again).
        bool entryFresh = false;
        // childIndex's entries are to be rebuilt before they are read (or do
        // not exist yet: they are made for a node of many children only).
        mutable bool childBoundsDirty = true;
        // Some child's entry is marked culled (childIndex counts them).
        bool someChildCulled = false;
        // Squared distance (parent space) from the position beyond which the
        // node draws nothing, for the visit's early cull.
        float drawRadiusSquared = 0;
        // Index of this node's entry in the parent's childIndex.
        uint32_t slot = 0;
        // Frames left before the bounds of a subtree in view, changed since,
        // are worked out again.
        uint8_t boundsWait = 0;
        // Displayed opacity and colour worked out by this frame's visit.
        uint8_t visitOpacity = 255;
        Color3B visitColor;
        // The squared largest stretch of the world transform, for the
        // children's early cull (negative: not flat); set by each visit
        // before the children.
        float childStretch = -1;
        // Distance (parent space) from the position beyond which neither this
        // node nor anything below it draws; infinite when unknown (a node that
        // may draw outside its content, or 3D). Stale while boundsDirty: a
        // stale node's ancestors are all stale too, so marking stops at the
        // first stale one it meets.
        float subtreeRadius = 0;
        Mat4 worldTransform;
        // The world translation less the parent's, valid while neither this
        // node's local transform nor the parent's world entries 0, 1, 4, 5, 10
        // have changed: linearVersion counts changes of those entries, and
        // parentLinearVersion is the parent's count when the offset was made
        // (0: none). A parent that only moves then costs its children two adds.
        Vec2 worldOffset;
        uint32_t linearVersion = 1;
        uint32_t parentLinearVersion = 0;
        // Made with the first child indexed, apart from the node, so that a
        // node's own lines grow by one pointer only.
        std::unique_ptr<ChildIndex> childIndex;
    };

    // Laid out by use (nodes start on a cache line): the first line holds
    // all that setPosition writes and the frame's flags, the first three
    // all that the visit of a plain sprite reads (up to the end of the
    // world transform and the child list); the attributes a new transform
    // is built from follow.
    bool _visible = true;
    bool _drawsInsideContent = true;
    // A Sprite that may draw through _spriteQuad (cleared for subclasses).
    bool _spriteQuadCandidate = false;
    // No 3D rotation and no depth (kept by their setters).
    bool _flat = true;
    Node* _parent = nullptr;
    // Set by Sprite or ImageView while its whole drawing is this one quad
    // (it has no draw or visit override): the visit then adds it itself.
    friend class Sprite;
    friend class ImageView;
    const SpriteQuad* _spriteQuad = nullptr;
    Vec2 _position;
    float _globalZOrder = 0;
    int _localZOrder = 0;
    // The local transform is stale (cleared when it is rebuilt). Kept apart
    // from the frame's world transform: a conversion between visits
    // rebuilds the local transform but must not make the next visit skip
    // the world one.
    mutable bool _localTransformDirty = true;
    mutable bool _childrenOrderDirty = false;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;
    uint8_t _opacity = 255;
    Color3B _color;
    FrameCache _frameCache;

    mutable std::vector<RefPtr<Node>> _children;

    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1, _scaleZ = 1;
    Vec3 _rotation3D;
    float _positionZ = 0;
    mutable float _trigAngle = 0, _cos = 1, _sin = 0;  // of the 2D rotation
    // Cold: rebuilt only for conversions and 3D nodes.
    mutable Mat4 _localTransform;
    std::string _name;
    uint64_t _orderOfArrival = 0;
    Stage* _stage = nullptr;

    // Bookkeeping for the engine's services, so that cleanup is cheap for
    // nodes that never used them.
    friend class ActionManager;
    friend class EventDispatcher;
    // This node's running actions in the order they started, linked through
    // the actions themselves, so that finding or stopping them never walks
    // the actions of other nodes.
    Action* _firstAction = nullptr;
    Action* _lastAction = nullptr;
    uint32_t _actionCount = 0;
    uint32_t _listenerCount = 0;
    // Beside the counts, so that no padding grows the node (a Sprite's quad
    // then keeps to two cache lines).
    int _tag = kInvalidTag;
    bool _usedScheduler = false;
    bool _running = false;
    bool _paused = false;
};

}  // namespace engine
