/*
 * Keeps the node tree and each node's own fields. A parent owns its children through RefPtr while
 * a child points back with a bare pointer, so attaching and detaching must keep both sides in
 * step. The setters that shape the transform store a field, mark the local matrix stale and tell
 * Frame what kind of change it was; the matrix is rebuilt when somebody asks for it. Actions,
 * schedules and listeners live in the services of the stage that was current when the node was
 * made, and the node's counts and flags let it skip those services when it has nothing there.
 */
#include "engine/node.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/stage.h"
#include "frame/frame.h"
#include "frame/notices.h"
#include "local_transform.h"

namespace engine {
namespace {

// Ties between siblings of equal z-order keep the order in which they were
// added (or last reordered).
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

// Z 0 with arrival 9 draws before z 1 with arrival 2; arrivals count only between equal z.
bool drawsBefore(const Node* a, uint64_t arrivalA, const Node* b, uint64_t arrivalB) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    }
    return arrivalA < arrivalB;
}

}  // namespace

// A node made while no stage is live keeps a null _stage, and its actions and schedules are
// dropped even if a stage is created afterwards.
Node::Node() : _orderOfArrival(nextArrival()), _stage(Stage::current()) {
    if (_stage) {
        ++_stage->_liveNodes;
    }
}

Node::~Node() {
    // Children may outlive this node through other references, so their back pointers must not be
    // left pointing at freed memory.
    for (RefPtr<Node>& child : _children) {
        child->_parent = nullptr;
    }
    // The stage may have gone first. isLive() compares addresses without reading through the
    // pointer, so a stale one is not followed.
    if (_stage && Stage::isLive(_stage)) {
        --_stage->_liveNodes;
        if (_actionCount > 0) {
            _stage->getActionManager().removeAllActionsFromTarget(this);
        }
        if (_usedScheduler) {
            _stage->getScheduler().unscheduleAllForTarget(this);
        }
        if (_listenerCount > 0) {
            _stage->getEventDispatcher().removeEventListenersForNode(this);
        }
    }
}

// ---- Attributes ------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    _position = position;
    _localTransformDirty = true;
    Frame::moved(*this);
}

void Node::setPositionZ(float z) {
    _positionZ = z;
    // The 2D path needs no turn about x or y and no depth. _scaleZ may differ from 1, since the
    // flat form carries it in entry 10.
    _flat = _rotation3D.x == 0 && _rotation3D.y == 0 && _positionZ == 0;
    _localTransformDirty = true;
    Frame::depthChanged(*this);
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    _localTransformDirty = true;
    Frame::resized(*this);
}

// The anchor is a fraction of this size, so a new size moves the node's origin under its parent:
// at scale 1 with no turn and anchor 0.5, a width growing from 100 to 200 moves it 50 to the left.
void Node::setContentSize(const Size& size) {
    _contentSize = size;
    _localTransformDirty = true;
    Frame::resized(*this);
}

void Node::setScale(float scale) {
    _scaleX = _scaleY = _scaleZ = scale;
    _localTransformDirty = true;
    Frame::resized(*this);
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    _localTransformDirty = true;
    Frame::resized(*this);
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    _localTransformDirty = true;
    Frame::resized(*this);
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    _localTransformDirty = true;
    Frame::resized(*this);
}

void Node::setScaleZ(float scaleZ) {
    _scaleZ = scaleZ;
    _localTransformDirty = true;
    Frame::turned(*this);
}

// Degrees, clockwise. Only the z angle is replaced, so _flat stays right without being worked out
// again.
void Node::setRotation(float degrees) {
    _rotation3D.z = degrees;
    _localTransformDirty = true;
    Frame::turned(*this);
}

void Node::setRotation3D(const Vec3& degrees) {
    _rotation3D = degrees;
    _flat = _rotation3D.x == 0 && _rotation3D.y == 0 && _positionZ == 0;
    _localTransformDirty = true;
    Frame::depthChanged(*this);
}

void Node::setLocalZOrder(int z) {
    if (z == _localZOrder) {
        return;
    }
    _localZOrder = z;
    // A fresh arrival puts the node after the siblings already at the new z. Setting the same z
    // again returned above and keeps its place.
    _orderOfArrival = nextArrival();
    if (_parent) {
        // The sort waits until the list is next wanted in order, so many z changes in a row cost
        // one sort.
        _parent->_childrenOrderDirty = true;
    }
}

void Node::changeVisibility(bool visible) {
    _visible = visible;
    Frame::visibilityChanged(*this);
}

void Node::setGlobalZOrder(float z) {
    _globalZOrder = z;
}

// Climbs until the first ancestor that does not cascade, even if others above it do. Each step
// truncates: 200 under a parent of 128 gives 25600 / 255 = 100, and under a second 128 gives 12800
// / 255 = 50.
uint8_t Node::getDisplayedOpacity() const {
    unsigned opacity = _opacity;
    for (const Node* p = _parent; p && p->_cascadeOpacity; p = p->_parent) {
        opacity = opacity * p->_opacity / 255;
    }
    return uint8_t(opacity);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = _color.r, g = _color.g, b = _color.b;
    for (const Node* p = _parent; p && p->_cascadeColor; p = p->_parent) {
        r = r * p->_color.r / 255;
        g = g * p->_color.g / 255;
        b = b * p->_color.b / 255;
    }
    return Color3B{uint8_t(r), uint8_t(g), uint8_t(b)};
}

// ---- Children -----------------------------------------------------------------------------

void Node::reserveChildren(size_t count) {
    _children.reserve(count);
    Frame::reserveChildren(*this, count);
}

// A refused child is left unchanged, and the reference passed in is dropped, which destroys the
// child if the caller kept no other.
void Node::addChildWith(RefPtr<Node> child, int localZOrder, int tag, const std::string* name) {
    if (!child) {
        log("addChild: null child ignored");
        return;
    }
    if (child->_parent) {
        logf("addChild: node '%s' already has a parent", child->_name.c_str());
        return;
    }
    // Starts at this node itself, so adding a node to itself is refused along with adding one of
    // its ancestors. A cycle would make every climb to the root endless.
    for (const Node* n = this; n; n = n->_parent) {
        if (n == child.get()) {
            log("addChild: a node cannot be added below itself");
            return;
        }
    }
    if (tag != kInvalidTag) {
        child->_tag = tag;
    }
    if (name) {
        child->_name = *name;
    }
    insertChild(std::move(child), localZOrder);
}

void Node::insertChild(RefPtr<Node> child, int localZOrder) {
    Node* raw = child.get();
    raw->_localZOrder = localZOrder;
    raw->_orderOfArrival = nextArrival();
    raw->_parent = this;
    // The newcomer has the latest arrival, so it belongs last unless the last child has a higher
    // z. After z 0 and 5, adding 5 keeps the order and adding 3 calls for a sort.
    if (!_children.empty() && _children.back()->_localZOrder > localZOrder) {
        _childrenOrderDirty = true;
    }
    _children.push_back(std::move(child));
    Frame::childAdded(*this, *raw);
    // The child is linked both ways and Frame is told before the hook runs, so the hook finds the
    // tree complete. Under a parent that is not running, the child waits for the parent's own
    // onEnter().
    if (_running) {
        raw->onEnter();
    }
}

void Node::sortChildrenIfNeeded() const {
    if (!_childrenOrderDirty) {
        return;
    }
    _childrenOrderDirty = false;
    Frame::childrenReordered(*this);
    // Insertion sort: stable, in place, and fast for the nearly sorted lists
    // a reorder leaves behind.
    for (size_t i = 1; i < _children.size(); ++i) {
        // With z 0, 2, 1 the third child is lifted out, 2 moves one place right, the loop stops at
        // 0 and the lifted child drops into the gap.
        RefPtr<Node> moving = std::move(_children[i]);
        size_t j = i;
        while (j > 0 && drawsBefore(moving.get(), moving->_orderOfArrival, _children[j - 1].get(),
                                    _children[j - 1]->_orderOfArrival)) {
            _children[j] = std::move(_children[j - 1]);
            --j;
        }
        _children[j] = std::move(moving);
    }
}

// The reference is to the live list, so a caller that may add or remove children while walking it
// needs a copy.
const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

// Searches direct children in stored order without running a pending sort; of several with the
// same name the first stored is returned.
Node* Node::getChildByName(const std::string& name) const {
    for (const RefPtr<Node>& child : _children) {
        if (child->_name == name) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const RefPtr<Node>& child : _children) {
        if (child->_tag == tag) {
            return child.get();
        }
    }
    return nullptr;
}

// Null when the topmost node is not a Scene, as in a subtree that has not been added to one.
Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) {
        root = root->_parent;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// The parent's reference may be the last, so this node can be destroyed by the time the call
// returns. A caller that goes on using it must hold its own reference.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) {
        _parent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    // Keeps the child alive through its exit and cleanup hooks.
    RefPtr<Node> child = _children[index];
    if (child->_running) {
        child->onExit();
    }
    // Without cleanup the node's schedules stay registered, paused by onExit(), and resume if it
    // is added to a running parent again.
    if (cleanup) {
        child->cleanup();
    }
    // The hooks may have changed the list; find the child again.
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i] == child) {
            _children.erase(_children.begin() + std::ptrdiff_t(i));
            Frame::childRemoved(*this, i);
            break;
        }
    }
    // Cleared after the hooks, so that they can still reach the parent.
    child->_parent = nullptr;
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Taking the last child each time means no other has to shift. The size is read again each
    // turn because hooks may change the list.
    while (!_children.empty()) {
        detachChild(_children.size() - 1, cleanup);
    }
}

// ---- Transforms -----------------------------------------------------------------------------

const Mat4& Node::updateLocalTransform() const {
    // Drawing a flat node reads its fields and leaves this flag set, so the stored matrix may stay
    // stale over many frames until it is asked for here.
    if (!_localTransformDirty) {
        return _localTransform;
    }
    _localTransformDirty = false;
    if (isFlat()) {
        writeFlat(_localTransform, flatLocalTransform());
        return _localTransform;
    }
    // The product applies right to left: anchor to the origin, scale, turns about z, y and x, then
    // the move. With position (200, 100), size 100 x 40, anchor 0.5, scale 2 and no turn, the
    // corner (0, 0) lands at (200 - 2 * 50, 100 - 2 * 20) = (100, 60).
    const float ax = _anchorPoint.x * _contentSize.width;
    const float ay = _anchorPoint.y * _contentSize.height;
    _localTransform = Mat4::translation(_position.x, _position.y, _positionZ) *
                      Mat4::rotationX(degreesToRadians(_rotation3D.x)) *
                      Mat4::rotationY(degreesToRadians(_rotation3D.y)) *
                      Mat4::rotationZ(-degreesToRadians(_rotation3D.z)) *
                      Mat4::scale(_scaleX, _scaleY, _scaleZ) * Mat4::translation(-ax, -ay, 0);
    return _localTransform;
}

const Mat4& Node::getNodeToParentTransform() const {
    return updateLocalTransform();
}

Mat4 Node::getNodeToWorldTransform() const {
    // Built from the local matrices up to the root instead of the frame's cached world matrix, so
    // a change made since the last visit already counts.
    Mat4 m = updateLocalTransform();
    for (const Node* p = _parent; p; p = p->_parent) {
        m = p->updateLocalTransform() * m;
    }
    return m;
}

Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    // The point is taken at world depth 0 and the result's depth is dropped, which loses nothing
    // while the node and its ancestors are flat.
    const Vec3 p = getWorldToNodeTransform().transformPoint(Vec3(worldPoint.x, worldPoint.y, 0));
    return {p.x, p.y};
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    const Vec3 p = getNodeToWorldTransform().transformPoint(Vec3(nodePoint.x, nodePoint.y, 0));
    return {p.x, p.y};
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The anchor offset is in node units, so it is subtracted after the conversion here and added
    // before the conversion in convertToWorldSpaceAR().
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// In the parent's space, and for this node's content rectangle alone; children reaching outside it
// are not included.
Rect Node::getBoundingBox() const {
    return transformRect(Rect(0, 0, _contentSize.width, _contentSize.height), updateLocalTransform());
}

// ---- Lifecycle --------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are entered: a child added by a hook is then entered by
    // insertChild(), and the check in the loop keeps it from being entered twice.
    _running = true;
    // A node paused by hand stays paused when it enters; resume() has to release it.
    if (!_paused && _usedScheduler && _stage) {
        _stage->getScheduler().resumeTarget(this);
    }
    // Walked by index because a hook may add children, and the list may then move in memory.
    for (size_t i = 0; i < _children.size(); ++i) {
        if (!_children[i]->_running) {
            _children[i]->onEnter();
        }
    }
}

void Node::onExit() {
    _running = false;
    if (_usedScheduler && _stage) {
        _stage->getScheduler().pauseTarget(this);
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i]->_running) {
            _children[i]->onExit();
        }
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (_listenerCount > 0 && _stage) {
        _stage->getEventDispatcher().removeEventListenersForNode(this);
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        _children[i]->cleanup();
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

void Node::draw(DrawList&, const Mat4&) {}

void Node::setDrawsInsideContent(bool inside) {
    _drawsInsideContent = inside;
    Frame::drawsInsideContentChanged(*this);
}

// ---- Actions ------------------------------------------------------------------------------------

Action* Node::runAction(RefPtr<Action> action) {
    if (!action) {
        return nullptr;
    }
    if (!_stage) {
        log("runAction: no stage existed when this node was made; action dropped");
        return nullptr;
    }
    // Taken before the move empties the RefPtr. The pointer returned carries no ownership.
    Action* raw = action.get();
    return _stage->getActionManager().addAction(std::move(action), this) ? raw : nullptr;
}

void Node::stopAllActions() {
    if (_actionCount > 0 && _stage) {
        _stage->getActionManager().removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (action && action->getTarget() == this && _stage) {
        _stage->getActionManager().removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    if (_actionCount > 0 && _stage) {
        _stage->getActionManager().removeActionByTag(tag, this);
    }
}

Action* Node::getActionByTag(int tag) const {
    return (_actionCount > 0 && _stage) ? _stage->getActionManager().getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    return _actionCount;
}

// ---- Schedules ----------------------------------------------------------------------------------

void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    if (!_stage) {
        log("schedule: no stage existed when this node was made; schedule dropped");
        return;
    }
    // Nothing here clears this flag again, so later calls may reach a scheduler that holds no task
    // for the node.
    _usedScheduler = true;
    // Outside a running scene the task starts paused, and onEnter() resumes it.
    _stage->getScheduler().schedule(std::move(callback), this, interval, repeat, delay, !_running || _paused,
                                    key);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0, key);
}

void Node::schedule(ScheduleCallback callback, const std::string& key) {
    schedule(std::move(callback), 0, kRepeatForever, 0, key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (_usedScheduler && _stage) {
        _stage->getScheduler().unschedule(key, this);
    }
}

bool Node::isScheduled(const std::string& key) const {
    return _usedScheduler && _stage && _stage->getScheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (_usedScheduler && _stage) {
        _stage->getScheduler().unscheduleAllForTarget(this);
    }
}

void Node::scheduleUpdate(int priority) {
    if (!_stage) {
        log("scheduleUpdate: no stage existed when this node was made");
        return;
    }
    _usedScheduler = true;
    // The lambda holds a bare this; the destructor unschedules it before the node's memory goes.
    _stage->getScheduler().scheduleUpdate([this](float dt) { update(dt); }, this, priority,
                                          !_running || _paused);
}

void Node::unscheduleUpdate() {
    if (_usedScheduler && _stage) {
        _stage->getScheduler().unscheduleUpdate(this);
    }
}

void Node::update(float) {}

void Node::pause() {
    _paused = true;
    if (_stage) {
        // Set even with nothing scheduled, so that resume() and onEnter() will reach the scheduler
        // and undo the pause.
        _usedScheduler = true;
        _stage->getScheduler().pauseTarget(this);
    }
}

void Node::resume() {
    _paused = false;
    // Outside a running scene only the flag is cleared, and onEnter() does the resuming.
    if (_running && _usedScheduler && _stage) {
        _stage->getScheduler().resumeTarget(this);
    }
}

}  // namespace engine
