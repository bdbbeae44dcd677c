#include "engine/node.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/stage.h"

namespace engine {
namespace {

// Ties between siblings of equal z-order keep the order in which they were
// added (or last reordered).
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

bool drawsBefore(const Node* a, uint64_t arrivalA, const Node* b, uint64_t arrivalB) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    }
    return arrivalA < arrivalB;
}

// Whether the texture still has the pixels the quad was made for (a label
// redraws its texture in place); draw() rebuilds the quad when it has not.
inline bool spriteQuadCurrent(const SpriteQuad& quad) {
    return !quad.texture || quad.texture->getVersion() == quad.textureVersion;
}

// The fewest children for which a node keeps entries for them.
constexpr size_t kIndexedChildren = 16;

}  // namespace

Node::Node() : _orderOfArrival(nextArrival()), _stage(Stage::current()) {
    if (_stage) {
        ++_stage->_liveNodes;
    }
}

Node::~Node() {
    for (RefPtr<Node>& child : _children) {
        child->_parent = nullptr;
    }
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
    _transformDirty = _localTransformDirty = true;
    if (Node* parent = _parent) {
        if (!parent->_childBoundsDirty) {
            ChildBounds& bounds = parent->childBounds()[_slot];
            bounds.position = position;
            bounds.moved = true;
        }
        if (!parent->_boundsDirty) {
            parent->markBoundsDirty();  // its children's reach changed, not this node's own
        }
    }
}

void Node::setPositionZ(float z) {
    _positionZ = z;
    _flat = _rotation3D.x == 0 && _rotation3D.y == 0 && _positionZ == 0;
    _transformDirty = _localTransformDirty = true;
    markBoundsDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    updateDrawRadius();
    _transformDirty = _localTransformDirty = true;
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    updateDrawRadius();
    _transformDirty = _localTransformDirty = true;
}

void Node::setScale(float scale) {
    _scaleX = _scaleY = _scaleZ = scale;
    updateDrawRadius();
    _transformDirty = _localTransformDirty = true;
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    updateDrawRadius();
    _transformDirty = _localTransformDirty = true;
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    updateDrawRadius();
    _transformDirty = _localTransformDirty = true;
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    updateDrawRadius();
    _transformDirty = _localTransformDirty = true;
}

void Node::setScaleZ(float scaleZ) {
    _scaleZ = scaleZ;
    _transformDirty = _localTransformDirty = true;
}

void Node::setRotation(float degrees) {
    _rotation3D.z = degrees;
    _transformDirty = _localTransformDirty = true;
}

void Node::setRotation3D(const Vec3& degrees) {
    _rotation3D = degrees;
    _flat = _rotation3D.x == 0 && _rotation3D.y == 0 && _positionZ == 0;
    _transformDirty = _localTransformDirty = true;
    markBoundsDirty();
}

void Node::setLocalZOrder(int z) {
    if (z == _localZOrder) {
        return;
    }
    _localZOrder = z;
    _orderOfArrival = nextArrival();
    if (_parent) {
        _parent->_childrenOrderDirty = true;
    }
}

void Node::changeVisibility(bool visible) {
    _visible = visible;
    if (ChildBounds* bounds = boundsInParent()) {
        bounds->flags = visible ? bounds->flags & ~kHidden : bounds->flags | kHidden;
    }
}

void Node::setGlobalZOrder(float z) {
    _globalZOrder = z;
}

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
    if (!_childIndex) {
        _childIndex = std::make_unique<ChildIndex>();
    }
    childBounds().reserve(count);
}

void Node::addChildWith(RefPtr<Node> child, int localZOrder, int tag, const std::string* name) {
    if (!child) {
        log("addChild: null child ignored");
        return;
    }
    if (child->_parent) {
        logf("addChild: node '%s' already has a parent", child->_name.c_str());
        return;
    }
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
    raw->_transformDirty = true;
    raw->_plainVisit = raw->visitsPlainly();
    raw->_entryFresh = false;
    markBoundsDirty();
    if (!_children.empty() && _children.back()->_localZOrder > localZOrder) {
        _childrenOrderDirty = true;
    }
    _children.push_back(std::move(child));
    // Room for as many entries as children, so that a frame that adds no
    // child never allocates for the entries either.
    if (_childIndex && childBounds().capacity() < _children.capacity()) {
        childBounds().reserve(_children.capacity());
    }
    if (ChildBounds* bounds = boundsInParent()) {
        bounds->flags |= kGroup;
    }
    if (!_childBoundsDirty) {
        raw->_slot = uint32_t(childBounds().size());
        childBounds().push_back(raw->staleEntry());
    }
    if (_running) {
        raw->onEnter();
    }
}

void Node::sortChildrenIfNeeded() const {
    if (!_childrenOrderDirty) {
        return;
    }
    _childrenOrderDirty = false;
    _childBoundsDirty = true;
    // Insertion sort: stable, in place, and fast for the nearly sorted lists
    // a reorder leaves behind.
    for (size_t i = 1; i < _children.size(); ++i) {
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

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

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

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) {
        root = root->_parent;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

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
    if (cleanup) {
        child->cleanup();
    }
    // The hooks may have changed the list; find the child again.
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i] == child) {
            if (i + 1 == _children.size() && !_childBoundsDirty) {
                _childIndex->culled -= childBounds().back().flags & kCulled ? 1 : 0;
                _someChildCulled = _childIndex->culled > 0;
                childBounds().pop_back();
            } else {
                _childBoundsDirty = true;
            }
            _children.erase(_children.begin() + std::ptrdiff_t(i));
            if (ChildBounds* bounds = boundsInParent(); bounds && _children.empty()) {
                bounds->flags &= ~kGroup;
            }
            markBoundsDirty();
            break;
        }
    }
    child->_parent = nullptr;
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_children.empty()) {
        detachChild(_children.size() - 1, cleanup);
    }
}

// ---- Transforms -----------------------------------------------------------------------------

inline void Node::writeFlat(Mat4& out, const FlatTransform& f) {
    float* o = out.m;
    o[0] = f.a;
    o[1] = f.b;
    o[4] = f.c;
    o[5] = f.d;
    o[12] = f.tx;
    o[13] = f.ty;
    o[10] = f.z;
    o[2] = o[3] = o[6] = o[7] = o[8] = o[9] = o[11] = o[14] = 0;
    o[15] = 1;
}

inline void Node::combineFlat(Mat4& out, const Mat4& parent, const FlatTransform& l, Vec2& offset) {
    const float* p = parent.m;
    // The translation is summed as offset + the parent's, in that order, so
    // that moving the parent alone can reuse the offset with the same result.
    offset = {p[0] * l.tx + p[4] * l.ty, p[1] * l.tx + p[5] * l.ty};
    writeFlat(out, FlatTransform{p[0] * l.a + p[4] * l.b, p[1] * l.a + p[5] * l.b, p[0] * l.c + p[4] * l.d,
                                 p[1] * l.c + p[5] * l.d, offset.x + p[12], offset.y + p[13], p[10] * l.z});
}

// T(position) * Rz(clockwise) * S * T(-anchor), written out for a flat node.
// The sine and cosine are kept for the angle they were made for: a node that
// moves but does not turn needs no trigonometry.
inline Node::FlatTransform Node::flatLocalTransform() const {
    if (_rotation3D.z != _trigAngle) {
        const float r = degreesToRadians(_rotation3D.z);
        _trigAngle = _rotation3D.z;
        _cos = std::cos(r);
        _sin = std::sin(r);
    }
    const float ax = _anchorPoint.x * _contentSize.width;
    const float ay = _anchorPoint.y * _contentSize.height;
    const float a = _cos * _scaleX, b = -_sin * _scaleX, c = _sin * _scaleY, d = _cos * _scaleY;
    return {a, b, c, d, _position.x - (a * ax + c * ay), _position.y - (b * ax + d * ay), _scaleZ};
}

const Mat4& Node::updateLocalTransform() const {
    if (!_localTransformDirty) {
        return _localTransform;
    }
    _localTransformDirty = false;
    if (isFlat()) {
        writeFlat(_localTransform, flatLocalTransform());
        return _localTransform;
    }
    const float ax = _anchorPoint.x * _contentSize.width;
    const float ay = _anchorPoint.y * _contentSize.height;
    _localTransform = Mat4::translation(_position.x, _position.y, _positionZ) *
                      Mat4::rotationX(degreesToRadians(_rotation3D.x)) *
                      Mat4::rotationY(degreesToRadians(_rotation3D.y)) *
                      Mat4::rotationZ(-degreesToRadians(_rotation3D.z)) *
                      Mat4::scale(_scaleX, _scaleY, _scaleZ) * Mat4::translation(-ax, -ay, 0);
    return _localTransform;
}

inline void Node::updateWorldTransform(const Mat4& parentToWorld) {
    const Node* parent = _parent;
    const bool underParent = parent && &parentToWorld == &parent->_worldTransform;
    if (underParent && !_transformDirty && _parentLinearVersion == parent->_linearVersion) {
        // Neither this node nor the parent's turn, scale or depth changed
        // since the last full build (a parent that only moved, as a scrolled
        // column does): only the translation follows, bit for bit what the
        // full product gives. The offset was made under a flat parent, and
        // the parent's count would have moved had it stopped being flat.
        _worldTransform.m[12] = _worldOffset.x + parentToWorld.m[12];
        _worldTransform.m[13] = _worldOffset.y + parentToWorld.m[13];
        return;
    }
    const float* w = _worldTransform.m;
    const float before[5] = {w[0], w[1], w[4], w[5], w[10]};
    const bool flat = parentToWorld.isAffine2D() && isFlat();
    if (flat) {
        // Straight from the fields: the stored local matrix is not needed for
        // drawing and stays as it is (rebuilt when someone asks for it).
        combineFlat(_worldTransform, parentToWorld, flatLocalTransform(), _worldOffset);
        _parentLinearVersion = underParent ? parent->_linearVersion : 0;
    } else {
        _worldTransform = parentToWorld * updateLocalTransform();
        _parentLinearVersion = 0;
    }
    // The children's offsets depend on the five entries compared (and a
    // matrix that is not flat may have changed anywhere). Only children read
    // the count: one added later starts with a full build and takes the
    // count as it is then.
    const float after[5] = {w[0], w[1], w[4], w[5], w[10]};
    if (!_children.empty() && (!flat || std::memcmp(before, after, sizeof before) != 0) &&
        ++_linearVersion == 0) {
        _linearVersion = 1;  // 0 means "no parent's" to the children
    }
}

const Mat4& Node::getNodeToParentTransform() const {
    return updateLocalTransform();
}

Mat4 Node::getNodeToWorldTransform() const {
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
    const Vec3 p = getWorldToNodeTransform().transformPoint(Vec3(worldPoint.x, worldPoint.y, 0));
    return {p.x, p.y};
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    const Vec3 p = getNodeToWorldTransform().transformPoint(Vec3(nodePoint.x, nodePoint.y, 0));
    return {p.x, p.y};
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    return transformRect(Rect(0, 0, _contentSize.width, _contentSize.height), updateLocalTransform());
}

// ---- Lifecycle --------------------------------------------------------------------------------

void Node::onEnter() {
    _running = true;
    if (!_paused && _usedScheduler && _stage) {
        _stage->getScheduler().resumeTarget(this);
    }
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

void Node::updateDrawRadius() {
    // The content rectangle turns round the anchor: its farthest corner from
    // the anchor, scaled, bounds what the node draws in its parent's space.
    const float ax = _anchorPoint.x * _contentSize.width, ay = _anchorPoint.y * _contentSize.height;
    const float dx = std::max(std::fabs(ax), std::fabs(_contentSize.width - ax));
    const float dy = std::max(std::fabs(ay), std::fabs(_contentSize.height - ay));
    const float scale = std::max(std::fabs(_scaleX), std::fabs(_scaleY));
    const float radiusSquared = (dx * dx + dy * dy) * scale * scale;
    // A leaf's bounds are its radius alone (animation frames of one size
    // leave it as it is); a parent's depend on its anchor and scale too.
    if (radiusSquared != _drawRadiusSquared || !_children.empty()) {
        _drawRadiusSquared = radiusSquared;
        markBoundsDirty();
    }
}

void Node::setDrawsInsideContent(bool inside) {
    _drawsInsideContent = inside;
    markBoundsDirty();
}

void Node::markBoundsDirty() {
    // A node whose bounds are not stale has a fresh entry in its parent only
    // if it is not stale itself, so the entries follow the same stop.
    for (Node* n = this; n && !n->_boundsDirty; n = n->_parent) {
        n->_boundsDirty = true;
        n->_entryFresh = false;
        if (ChildBounds* bounds = n->boundsInParent()) {
            bounds->flags |= kBoundsStale;
        }
    }
}

inline Node::ChildBounds* Node::boundsInParent() const {
    Node* parent = _parent;
    return parent && !parent->_childBoundsDirty ? &parent->childBounds()[_slot] : nullptr;
}

void Node::rebuildChildBounds() {
    if (!_childIndex) {
        _childIndex = std::make_unique<ChildIndex>();
        childBounds().reserve(_children.capacity());
    }
    childBounds().resize(_children.size());
    _childIndex->culled = 0;
    _someChildCulled = false;
    for (size_t i = 0; i < _children.size(); ++i) {
        Node& c = *_children[i];
        c._slot = uint32_t(i);
        c._entryFresh = false;
        childBounds()[i] = c.staleEntry();
    }
    _childBoundsDirty = false;
}

Node::ChildBounds Node::staleEntry() const {
    return {_position, 0,
            uint8_t(kBoundsStale | (_visible ? 0 : kHidden) | (_plainVisit ? 0 : kOwnVisit) |
                    (_children.empty() ? 0 : kGroup))};
}

bool Node::visitsPlainly() const {
    return typeid(*this) == typeid(Node) ||
           (_spriteQuadCandidate && static_cast<const Sprite*>(this)->drawsThroughQuad());
}

float Node::subtreeRadius() {
    if (!_boundsDirty) {
        return _subtreeRadius;
    }
    _boundsDirty = false;
    if (!_drawsInsideContent || !isFlat()) {
        // It may draw anywhere (or through the camera): never culled by bounds.
        _subtreeRadius = std::numeric_limits<float>::infinity();
        return _subtreeRadius;
    }
    // In this node's own space: every child's circle lies within the
    // farthest child position from the anchor plus the largest child
    // radius; the content within its farthest corner. Turning keeps
    // distances from the anchor, scaling stretches them by at most the
    // larger scale. A NaN anywhere stays NaN, which never culls.
    const float ax = _anchorPoint.x * _contentSize.width, ay = _anchorPoint.y * _contentSize.height;
    const float dx = std::max(std::fabs(ax), std::fabs(_contentSize.width - ax));
    const float dy = std::max(std::fabs(ay), std::fabs(_contentSize.height - ay));
    auto keepLarger = [](float& kept, float value) { kept = value > kept || value != value ? value : kept; };
    float farthestSquared = 0, largest = 0, largestLeafSquared = 0;
    for (const RefPtr<Node>& child : _children) {
        Node& c = *child;
        const float x = c._position.x - ax, y = c._position.y - ay;
        keepLarger(farthestSquared, x * x + y * y);
        if (c._children.empty()) {
            // A leaf's radius is kept up to date by its setters (squared).
            c._boundsDirty = false;
            keepLarger(largestLeafSquared, c._drawsInsideContent && c.isFlat()
                                               ? c._drawRadiusSquared
                                               : std::numeric_limits<float>::infinity());
        } else {
            keepLarger(largest, c.subtreeRadius());
        }
    }
    keepLarger(largest, std::sqrt(largestLeafSquared));
    const float own = std::sqrt(dx * dx + dy * dy), children = std::sqrt(farthestSquared) + largest;
    const float reach = own > children ? own : children;
    _subtreeRadius = reach * std::max(std::fabs(_scaleX), std::fabs(_scaleY));
    return _subtreeRadius;
}

inline Node::InView Node::testAgainstView(DrawList& list, const Mat4& parentToWorld) {
    // Only under the parent's own visit, which measured its matrix for all
    // its children at once (a negative stretch: not flat, no early cull).
    const Node* parent = _parent;
    if (!parent || &parentToWorld != &parent->_worldTransform || parent->_childStretch < 0 || !isFlat()) {
        return InView::Maybe;
    }
    float radiusSquared = _drawRadiusSquared;
    if (!_children.empty()) {
        // A subtree in view whose bounds keep changing (cells animating, a
        // board shaking) would pay for working them out every frame and
        // almost never gain: while it stays in view that is done every
        // eighth frame only, so it is skipped at most a few frames late.
        if (_boundsDirty && !_culledLastFrame && _boundsWait > 0) {
            --_boundsWait;
            return InView::Maybe;
        }
        _boundsWait = 7;
        const float radius = subtreeRadius();
        radiusSquared = radius * radius;
    } else {
        _boundsDirty = false;  // a leaf's radius is always up to date
    }
    // The parent may test this node from its entry from now on (a leaf that
    // may draw beyond its content keeps testing itself, as it alone knows).
    if (ChildBounds* bounds = _entryFresh ? nullptr : boundsInParent();
        bounds && (_drawsInsideContent || !_children.empty())) {
        bounds->reachSquared = radiusSquared;
        bounds->flags &= ~kBoundsStale;
        _entryFresh = true;
    }
    const ChildSpace space = parent->childSpace();
    const Vec2 centre = space.centre(_position);
    radiusSquared *= space.stretch;
    if (list.designCircleOutsideView(centre.x, centre.y, radiusSquared)) {
        return InView::No;
    }
    // Whether the children can skip their own tests (a leaf has none).
    return !_children.empty() && list.designCircleInsideView(centre.x, centre.y, radiusSquared)
               ? InView::Wholly
               : InView::Maybe;
}

inline Node::ChildSpace Node::childSpace() const {
    const float* p = _worldTransform.m;
    return {p[0], p[1], p[4], p[5], p[12], p[13], _childStretch};
}

inline void Node::measureChildStretch() {
    if (!_worldTransform.isAffine2D()) {
        _childStretch = -1;
        return;
    }
    // How much the matrix M stretches lengths, squared: the largest
    // eigenvalue of M^T M, bounded by its largest absolute row sum (exact
    // for a turn with a uniform scale, whose columns are orthogonal).
    const float* p = _worldTransform.m;
    const float c1 = p[0] * p[0] + p[1] * p[1], c2 = p[4] * p[4] + p[5] * p[5];
    _childStretch = std::max(c1, c2) + std::fabs(p[0] * p[4] + p[1] * p[5]);
}

inline void Node::updateVisitColour() {
    const Node* parent = _parent;
    _visitOpacity = (parent && parent->_cascadeOpacity)
                        ? uint8_t(unsigned(_opacity) * parent->_visitOpacity / 255)
                        : _opacity;
    if (parent && parent->_cascadeColor) {
        _visitColor = Color3B{uint8_t(unsigned(_color.r) * parent->_visitColor.r / 255),
                              uint8_t(unsigned(_color.g) * parent->_visitColor.g / 255),
                              uint8_t(unsigned(_color.b) * parent->_visitColor.b / 255)};
    } else {
        _visitColor = _color;
    }
}

void Node::visit(DrawList& list, const Mat4& parentToWorld, bool parentTransformChanged) {
    if (!_visible) {
        // The world transform goes stale while hidden; refresh it on the
        // next visit.
        if (parentTransformChanged) {
            _transformDirty = true;
        }
        return;
    }
    const bool changed = parentTransformChanged || _transformDirty;
    // Out of view before its new world transform is built: the node and its
    // subtree are skipped (transform, draw hooks, children) and rebuilt once
    // they can show. A childless node that has not moved skips that work
    // anyway and is culled when it draws. Below a node wholly in view
    // nothing is tested.
    bool whollyInView = _parent && _parent->_childrenInView;
    if (!whollyInView && _drawsInsideContent && (changed || !_children.empty())) {
        const InView seen = testAgainstView(list, parentToWorld);
        if (seen == InView::No) {
            markCulled(list);
            return;
        }
        whollyInView = seen == InView::Wholly;
    }
    _culledLastFrame = false;
    if (changed) {
        updateWorldTransform(parentToWorld);
        _transformDirty = false;
    }
    updateVisitColour();

    sortChildrenIfNeeded();
    size_t i = 0;
    const size_t count = _children.size();
    // Whether the children's entries are read: only when they are tested at
    // all and some were culled.
    bool readEntries = false;
    if (count > 0) {
        measureChildStretch();
        _childrenInView = whollyInView;
        if (whollyInView || _childStretch < 0) {
            // The children are not tested: their entries are left alone
            // (their culled marks not cleared one by one) and made afresh
            // once they are tested again.
            if (_someChildCulled) {
                _childBoundsDirty = true;
            }
        } else {
            // Only a node of many children keeps entries: a small group's
            // children are read anyway when they show, and entries of
            // their own would only add lines to read.
            if (_childBoundsDirty && count >= kIndexedChildren) {
                rebuildChildBounds();
            }
            // Entries pay where they spare reading culled children; the
            // others test themselves as cheaply.
            readEntries = !_childBoundsDirty && _someChildCulled;
            if (readEntries) {
                const DrawList::DesignRect& view = list.designView();
                float* last = _childIndex->view;
                _childIndex->sameView = !changed && view.minX == last[0] && view.minY == last[1] &&
                                        view.maxX == last[2] && view.maxY == last[3];
                last[0] = view.minX, last[1] = view.minY, last[2] = view.maxX, last[3] = view.maxY;
            }
        }
    }
    for (; i < count && _children[i]->_localZOrder < 0; ++i) {
        bool tested = false;
        if (!readEntries || !mayCullFromEntry(i, changed) ||
            cullChildren(i, i + 1, list, changed, tested) == i) {
            visitChildAt(i, list, changed, tested, readEntries);
        }
    }
    if (_spriteQuad && _globalZOrder == 0 && (spriteQuadCurrent(*_spriteQuad) || refreshStaleSpriteQuad())) {
        list.addSpriteQuad(*_spriteQuad, _worldTransform, Color4B(_visitColor, _visitOpacity));
    } else {
        list.queueNode(this, &_worldTransform);
    }
    while (i < count) {
        bool tested = false;
        if (readEntries && mayCullFromEntry(i, changed) &&
            (i = cullChildren(i, count, list, changed, tested)) == count) {
            break;
        }
        visitChildAt(i++, list, changed, tested, readEntries);
    }
}

inline void Node::markCulled(DrawList& list) {
    _transformDirty = true;  // rebuilt when it comes back
    _culledLastFrame = true;
    if (ChildBounds* bounds = boundsInParent(); bounds && !(bounds->flags & kCulled)) {
        bounds->flags |= kCulled;
        ChildIndex& index = *_parent->_childIndex;
        if (index.culled++ == 0) {
            // The first culled child: the view it was tested against is
            // the one the next frame compares with.
            const DrawList::DesignRect& view = list.designView();
            index.view[0] = view.minX, index.view[1] = view.minY, index.view[2] = view.maxX,
            index.view[3] = view.maxY;
            _parent->_someChildCulled = true;
        }
    }
    list.countCulledNode();
}

inline void Node::prefetchChild(size_t index, bool readEntries) const {
    // The children live apart on the heap: asking for a later one's first
    // lines early overlaps its memory wait with this child's work. One
    // culled the frame before most likely is again and is not read.
    if (index < _children.size() && (!readEntries || !(childBounds()[index].flags & kCulled))) {
        const char* node = reinterpret_cast<const char*>(_children[index].get());
        __builtin_prefetch(node);
        __builtin_prefetch(node + 64);
    }
}

inline bool Node::mayCullFromEntry(size_t index, bool changed) const {
    if (_childBoundsDirty) {
        return false;
    }
    // A group tests itself unless it was culled: its own test also tells
    // whether its children need testing.
    const uint8_t flags = childBounds()[index].flags;
    return !(flags & (kBoundsStale | kHidden | kOwnVisit)) &&
           ((flags & kCulled) || (changed && !(flags & kGroup)));
}

inline size_t Node::cullChildren(size_t from, size_t end, DrawList& list, bool changed, bool& tested) {
    // A child is tested from its entry where its own visit would test it:
    // its transform changed (all do when this node's did) or it was culled
    // before, which left it marked changed. A run of children that stay out
    // of view then costs no read of their nodes, and the loop holds what it
    // reads in registers.
    const ChildSpace space = childSpace();
    int stillCulled = 0;
    size_t i = from;
    for (; i < end; ++i) {
        if (i > from && !mayCullFromEntry(i, changed)) {
            break;
        }
        ChildBounds& entry = childBounds()[i];
        const uint8_t flags = entry.flags;
        if ((flags & kCulled) && !entry.moved && _childIndex->sameView) {
            ++stillCulled;  // the same test with the same figures as last frame
            continue;
        }
        const Vec2 centre = space.centre(entry.position);
        if (!list.designCircleOutsideView(centre.x, centre.y, entry.reachSquared * space.stretch)) {
            tested = true;
            break;
        }
        if (entry.moved) {
            entry.moved = false;
        }
        if (flags & kCulled) {
            ++stillCulled;
        } else {
            _children[i]->markCulled(list);
        }
    }
    list.countCulledNodes(stillCulled);
    return i;
}

inline void Node::visitChildAt(size_t index, DrawList& list, bool changed, bool tested, bool readEntries) {
    // The child shows or may: it is no longer culled, and it gets its own
    // visit (a visit override always does).
    if (readEntries && (childBounds()[index].flags & kCulled)) {
        childBounds()[index].flags &= ~kCulled;
        _someChildCulled = --_childIndex->culled > 0;
    }
    prefetchChild(index + 2, readEntries);
    Node& child = *_children[index];
    if (child._spriteQuadCandidate && !child._spriteQuad) {
        static_cast<Sprite&>(child).prepareSpriteQuad();
    }
    if (child._spriteQuad && child._globalZOrder == 0 && child._children.empty()) {
        child.visitSpriteQuad(list, changed, tested);
    } else {
        child.visit(list, _worldTransform, changed);
    }
}

const SpriteQuad* Node::refreshStaleSpriteQuad() {
    // Only a Sprite is a candidate while it has a quad; an ImageView keeps
    // its own and never is.
    if (_spriteQuadCandidate) {
        return static_cast<Sprite*>(this)->prepareSpriteQuad();
    }
    _spriteQuad = nullptr;
    return nullptr;
}

// The steps of Node::visit that concern a childless node drawn at once, with
// Sprite::draw's single quad in place of the draw hook.
inline void Node::visitSpriteQuad(DrawList& list, bool parentTransformChanged, bool tested) {
    if (!_visible) {
        if (parentTransformChanged) {
            _transformDirty = true;
        }
        return;
    }
    const bool changed = parentTransformChanged || _transformDirty;
    const Mat4& parentToWorld = _parent->_worldTransform;
    // A still quad that was culled last frame most likely is again: the
    // bounds test is cheaper than building its vertices to find out.
    if (changed && !tested && !_parent->_childrenInView &&
        testAgainstView(list, parentToWorld) == InView::No) {
        markCulled(list);
        return;
    }
    if (changed) {
        updateWorldTransform(parentToWorld);
        _transformDirty = false;
    }
    updateVisitColour();
    // The quad is read only now, for a node that may show: a culled one
    // never touches it.
    const SpriteQuad* quad = _spriteQuad;
    if (!spriteQuadCurrent(*quad) && !(quad = refreshStaleSpriteQuad())) {
        list.queueNode(this, &_worldTransform);  // no longer one quad (tiles, nine-slice)
        return;
    }
    _culledLastFrame = !list.addSpriteQuad(*quad, _worldTransform, Color4B(_visitColor, _visitOpacity));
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
    Action* raw = action.get();
    return _stage->getActionManager().addAction(std::move(action), this) ? raw : nullptr;
}

void Node::stopAllActions() {
    if (_actionCount > 0 && _stage) {
        _stage->getActionManager().removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action) {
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
    _usedScheduler = true;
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
        _usedScheduler = true;
        _stage->getScheduler().pauseTarget(this);
    }
}

void Node::resume() {
    _paused = false;
    if (_running && _usedScheduler && _stage) {
        _stage->getScheduler().resumeTarget(this);
    }
}

}  // namespace engine
