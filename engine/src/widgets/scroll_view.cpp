/*
 * Scrolls content by moving one inner node beneath a clipped frame. Children are redirected to
 * that node, and its allowed positions come from getScrollRange, which the clamps, percentages and
 * bars share. Touches, whether received directly or intercepted from child widgets, run through
 * startTracking, trackMove and finishTracking; the last may start a glide or an ease back into
 * range. update then advances the clock, the current motion and finally the bars. Scroll movement
 * passes through placeInner, which also restarts the bars' hide timer.
 */
#include "engine/scroll_view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Sorts the bars after the inner container, which is added at 0.
constexpr int kScrollBarZOrder = INT_MAX;
// Multiplies the speed per second while a glide runs past an edge.
constexpr float kOvershootBrakePerSecond = 25;
// A drag past the range moves the content this much per point dragged.
constexpr float kOvershootResistance = 0.5f;
// The shortest time a release speed is measured over (one frame at 60 Hz).
constexpr float kMinVelocitySpan = 1.0f / 60.0f;

float clampAxis(float value, float low, float high) {
    return std::min(std::max(value, low), high);
}

// One axis of a finger's move with bouncing on: full speed inside the range,
// resisted outside it (for the part that moves away from the range).
float resistedMove(float from, float delta, float low, float high) {
    // Moving 30 from 90 with a high limit of 100 uses 10 at full speed and halves the other 20,
    // ending at 110. From 110 no free part is left, so a further 20 gives 120. Moving back towards
    // the range is not resisted.
    float to = from + delta;
    if (delta > 0 && to > high) {
        const float free = std::max(0.0f, high - from);
        to = from + free + (delta - free) * kOvershootResistance;
    } else if (delta < 0 && to < low) {
        const float free = std::min(0.0f, low - from);
        to = from + free + (delta - free) * kOvershootResistance;
    }
    return to;
}

// A white disc with a soft edge, kScrollBarTexture pixels across: the bars
// are nine-slices of it, so their ends are round at any length.
constexpr int kScrollBarTexture = 16;

RefPtr<Texture> makeScrollBarTexture() {
    const int n = kScrollBarTexture;
    std::vector<uint8_t> rgba(size_t(n * n * 4), 255);
    const float radius = n / 2.0f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - radius;
            const float dy = y + 0.5f - radius;
            // Distance is taken from the pixel's centre, and alpha falls from 1 to 0 over the last
            // pixel of the radius. Pixel (0, 7) lies about 7.52 from the middle, so its coverage
            // of 0.48 is stored as 123. Colour bytes stay white, which lets the bar's own colour
            // tint them.
            const float coverage = clampAxis(radius - std::sqrt(dx * dx + dy * dy), 0, 1);
            rgba[size_t((y * n + x) * 4 + 3)] = uint8_t(std::lround(coverage * 255));
        }
    }
    return Texture::create(n, n, std::move(rgba));
}

RefPtr<ImageView> makeScrollBar(const RefPtr<Texture>& texture) {
    RefPtr<ImageView> bar = ImageView::create();
    bar->setSpriteFrame(SpriteFrame::create(texture));
    bar->setScale9Enabled(true);
    const float middle = kScrollBarTexture / 2.0f;
    // The stretchable centre is the middle 2x2 pixels, leaving caps of 7 on each side. A bar
    // thinner than 14 has both caps shrunk to half its thickness by the nine-slice layout.
    bar->setCapInsets(Rect(middle - 1, middle - 1, 2, 2));
    bar->setColor({52, 58, 70});
    bar->setVisible(false);
    return bar;
}

}  // namespace

bool ScrollView::init() {
    if (!Panel::init()) {
        return false;
    }
    setClippingEnabled(true);
    _inner = Node::create();
    // The Node version is called by name because this class's override would put the child inside
    // _inner, here _inner itself. The bars below need the same, or they would scroll with the
    // content.
    Node::addChildWith(_inner, 0, kInvalidTag, nullptr);
    const RefPtr<Texture> barTexture = makeScrollBarTexture();
    _verticalBar = makeScrollBar(barTexture);
    _horizontalBar = makeScrollBar(barTexture);
    Node::addChildWith(_verticalBar, kScrollBarZOrder, kInvalidTag, nullptr);
    Node::addChildWith(_horizontalBar, kScrollBarZOrder, kInvalidTag, nullptr);
    setTouchEnabled(true);
    setSwallowTouches(false);
    return true;
}

// ---- Content --------------------------------------------------------------------------------

void ScrollView::addChildWith(RefPtr<Node> child, int localZOrder, int tag, const std::string* name) {
    _inner->addChildWith(std::move(child), localZOrder, tag, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Content has _inner as its parent. Anything else, null included, goes to the base class.
    if (child && child->getParent() == _inner.get()) {
        _inner->removeChild(child, cleanup);
    } else {
        Panel::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    // Only the content goes; the inner container and the bars are this view's own children and
    // stay.
    _inner->removeAllChildrenWithCleanup(cleanup);
}

void ScrollView::setContentSize(const Size& size) {
    Panel::setContentSize(size);
    // The size can be set before init has created the container. Passing the container its own
    // size again enlarges it if the frame outgrew it and clamps its position. It doesn't shrink
    // when the frame does.
    if (_inner) {
        setInnerContainerSize(_inner->getContentSize());
    }
}

// Resizes the container, at least to the frame's unscaled size, while its left and top edges stay
// put as far as the range allows. With anchor 0 and scale 1, growing from 400 to 600 high at y
// -100 keeps the top at 300, so y becomes -300.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size frame = getContentSize();
    const Size old = _inner->getContentSize();
    const Size next(std::max(size.width, frame.width), std::max(size.height, frame.height));
    const Vec2 anchor = _inner->getAnchorPoint();
    const float sx = std::fabs(_inner->getScaleX());
    const float sy = std::fabs(_inner->getScaleY());
    const Vec2 pos = _inner->getPosition();
    const float left = pos.x - anchor.x * old.width * sx;
    const float top = pos.y + (1 - anchor.y) * old.height * sy;
    // Must precede the clamp, which reads the container's size to find the range.
    _inner->setContentSize(next);
    // A new size is not a scroll: the bars stay as they are.
    _inner->setPosition(
        clampToRange({left + anchor.x * next.width * sx, top - (1 - anchor.y) * next.height * sy}));
}

Size ScrollView::getInnerContainerSize() const {
    return _inner->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    // Neither clamps nor stops a running motion: an ease overwrites this position at its next
    // step, and a glide carries on from it.
    placeInner(position);
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return _inner->getPosition();
}

// The origin holds the lowest allowed container position and the size holds the travel. A frame of
// 200 and content of 500 with anchor 0 and scale 1 give -300 to 0 on both axes: x 0 shows the left
// edge, y -300 the top. An axis whose content fits has no travel.
Rect ScrollView::getScrollRange() const {
    const Size frame = getContentSize();
    const Size inner = _inner->getContentSize();
    const Vec2 anchor = _inner->getAnchorPoint();
    const float width = inner.width * std::fabs(_inner->getScaleX());
    const float height = inner.height * std::fabs(_inner->getScaleY());
    // x: from "right edges meet" to "left edges meet"; y: from "top edges
    // meet" to "bottom edges meet". Content that fits keeps its left / top
    // edge on the frame's.
    const float maxX = anchor.x * width;
    const float minX = width > frame.width ? frame.width - (1 - anchor.x) * width : maxX;
    const float minY = frame.height - (1 - anchor.y) * height;
    const float maxY = height > frame.height ? anchor.y * height : minY;
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Vec2 ScrollView::clampToRange(Vec2 position) const {
    const Rect range = getScrollRange();
    return {clampAxis(position.x, range.getMinX(), range.getMaxX()),
            clampAxis(position.y, range.getMinY(), range.getMaxY())};
}

// The hard limit for bouncing: half a frame beyond the range on each side.
Vec2 ScrollView::clampToOvershoot(Vec2 position) const {
    const Rect range = getScrollRange();
    const Size frame = getContentSize();
    const float dx = frame.width / 2;
    const float dy = frame.height / 2;
    return {clampAxis(position.x, range.getMinX() - dx, range.getMaxX() + dx),
            clampAxis(position.y, range.getMinY() - dy, range.getMaxY() + dy)};
}

bool ScrollView::isOutOfRange() const {
    const Vec2 pos = _inner->getPosition();
    return clampToRange(pos) != pos;
}

void ScrollView::placeInner(Vec2 position) {
    // Setting the same position again doesn't count as movement, so it can't keep the bars from
    // fading.
    if (_inner->getPosition() != position) {
        _inner->setPosition(position);
        contentMoved();
    }
}

void ScrollView::contentMoved() {
    _sinceMove = 0;
}

// ---- Behaviour ------------------------------------------------------------------------------

void ScrollView::setDirection(ScrollDirection direction) {
    _direction = direction;
}

bool ScrollView::allowsX() const {
    return _direction == ScrollDirection::Horizontal || _direction == ScrollDirection::Both;
}

bool ScrollView::allowsY() const {
    return _direction == ScrollDirection::Vertical || _direction == ScrollDirection::Both;
}

// ---- Moving the content -----------------------------------------------------------------------

void ScrollView::jumpToPosition(const Vec2& innerPosition) {
    // Without this, a running glide or ease would move the content away again at the next update.
    stopAutoScroll();
    placeInner(clampToRange(innerPosition));
}

void ScrollView::scrollToPosition(const Vec2& innerPosition, float seconds) {
    // Going through the jump also keeps a zero duration from becoming the divisor in stepEase.
    if (seconds <= 0) {
        jumpToPosition(innerPosition);
        return;
    }
    startEase(clampToRange(innerPosition), seconds);
}

namespace {

// Inner-container position of a percentage (0 ... 100) of the range on one
// axis, where 0 is `atZero` and 100 `atHundred`.
float percentOf(float percent, float atZero, float atHundred) {
    return atZero + (atHundred - atZero) * clampAxis(percent, 0, 100) / 100;
}

}  // namespace

void ScrollView::jumpToPercentVertical(float percent) {
    const Rect range = getScrollRange();
    // Vertical percentages run from the lowest y, where the top shows, to the highest: 25 in a
    // range of -300 to 0 gives -225.
    jumpToPosition({_inner->getPositionX(), percentOf(percent, range.getMinY(), range.getMaxY())});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    const Rect range = getScrollRange();
    // The ends are swapped because scrolling right moves the container left: 25 in a range of -300
    // to 0 gives -75.
    jumpToPosition({percentOf(percent, range.getMaxX(), range.getMinX()), _inner->getPositionY()});
}

void ScrollView::scrollToPercentVertical(float percent, float seconds) {
    const Rect range = getScrollRange();
    scrollToPosition({_inner->getPositionX(), percentOf(percent, range.getMinY(), range.getMaxY())}, seconds);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds) {
    const Rect range = getScrollRange();
    scrollToPosition({percentOf(percent, range.getMaxX(), range.getMinX()), _inner->getPositionY()}, seconds);
}

void ScrollView::jumpToTop() {
    jumpToPercentVertical(0);
}
void ScrollView::jumpToBottom() {
    jumpToPercentVertical(100);
}
void ScrollView::jumpToLeft() {
    jumpToPercentHorizontal(0);
}
void ScrollView::jumpToRight() {
    jumpToPercentHorizontal(100);
}
void ScrollView::scrollToTop(float seconds) {
    scrollToPercentVertical(0, seconds);
}
void ScrollView::scrollToBottom(float seconds) {
    scrollToPercentVertical(100, seconds);
}

// Leaves the content where it is, even outside the range; callers that need it back start an ease
// afterwards.
void ScrollView::stopAutoScroll() {
    _motion = Motion::None;
    _velocity = {};
}

void ScrollView::startEase(Vec2 target, float seconds) {
    _motion = Motion::Ease;
    _easeFrom = _inner->getPosition();
    _easeTo = target;
    _easeElapsed = 0;
    _easeSeconds = seconds;
}

// ---- Touch ------------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!canClaim(touch->getLocation())) {
        return false;
    }
    // One finger drags; others are taken but not followed.
    if (_touchId < 0) {
        startTracking(touch);
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch->getId() == _touchId) {
        trackMove(touch, nullptr);
    }
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch->getId() == _touchId) {
        finishTracking();
    }
}

void ScrollView::onTouchCancelled(Touch* touch) {
    onTouchEnded(touch);
}

// Follows a touch that belongs to a child widget, so a drag can start on top of a button. The
// sender is passed on so that its press can be cancelled once the touch proves to be a drag.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::Began:
            if (_touchId < 0 && isTouchEnabled() && isEnabled()) {
                startTracking(touch);
            }
            break;
        case TouchEventType::Moved:
            if (touch->getId() == _touchId) {
                trackMove(touch, sender);
            }
            break;
        case TouchEventType::Ended:
        case TouchEventType::Cancelled:
            // Not tied to the enabled state: a view disabled during a drag must still let go of
            // its finger.
            if (touch->getId() == _touchId) {
                finishTracking();
            }
            break;
    }
}

void ScrollView::onEnter() {
    Panel::onEnter();
    // Also after a removal with cleanup, which drops the node's schedules.
    scheduleUpdate();
}

void ScrollView::onExit() {
    Panel::onExit();
    // Forgets the finger, since a leftover id would block tracking of new touches after the view
    // is entered again.
    _touchId = -1;
}

void ScrollView::startTracking(Touch* touch) {
    // A touch catches gliding content. If that leaves it outside the range, finishTracking eases
    // it back even when the finger never moved.
    stopAutoScroll();
    _touchId = touch->getId();
    // Kept in this view's space, not the container's, so moving the content doesn't alter the
    // finger's measured position.
    _lastTouch = convertToNodeSpace(touch->getLocation());
    _childCancelled = false;
    _sampleCount = 0;
    _lastMoveTime = _clock;
}

void ScrollView::trackMove(Touch* touch, Widget* child) {
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    const Vec2 delta = point - _lastTouch;
    // Updated before the checks below, so that movement made while scrolling is disabled isn't
    // applied in one leap when it is enabled again.
    _lastTouch = point;
    if (!isTouchEnabled() || !isEnabled() || _direction == ScrollDirection::None) {
        return;
    }
    // Measured from where the touch began, in any direction, and done once per touch. The content
    // follows the finger even before this distance is reached.
    if (child && !_childCancelled &&
        touch->getStartLocation().distance(touch->getLocation()) > kChildCancelDistance) {
        child->cancelPress();
        _childCancelled = true;
    }
    followFinger(delta);
}

Vec2 ScrollView::alongDirection(Vec2 v) const {
    return {allowsX() ? v.x : 0, allowsY() ? v.y : 0};
}

void ScrollView::followFinger(Vec2 delta) {
    delta = alongDirection(delta);
    // A move across the scroll direction adds no sample and leaves _lastMoveTime alone, so the
    // time it took counts towards the next sample.
    if (delta == Vec2()) {
        return;
    }
    // When full, the oldest sample is dropped and the rest move down, keeping them in time order.
    if (_sampleCount == kSamples) {
        std::copy(_samples + 1, _samples + kSamples, _samples);
        --_sampleCount;
    }
    // The raw finger delta is stored, not the resisted one. The clock advances only in update, so
    // a second move within one frame has a span of 0.
    _samples[_sampleCount++] = {float(_clock - _lastMoveTime), delta, _clock};
    _lastMoveTime = _clock;

    const Vec2 from = _inner->getPosition();
    if (_bounce) {
        const Rect range = getScrollRange();
        const Vec2 to(resistedMove(from.x, delta.x, range.getMinX(), range.getMaxX()),
                      resistedMove(from.y, delta.y, range.getMinY(), range.getMaxY()));
        placeInner(clampToOvershoot(to));
    } else {
        placeInner(clampToRange(from + delta));
    }
}

Vec2 ScrollView::releaseVelocity() const {
    // A finger that rested longer than the window before lifting gives no glide.
    if (_sampleCount == 0 || _clock - _lastMoveTime > kVelocityWindowSeconds) {
        return {};
    }
    Vec2 distance;
    float seconds = 0;
    for (int i = 0; i < _sampleCount; ++i) {
        if (_samples[i].time >= _clock - kVelocityWindowSeconds) {
            distance += _samples[i].delta;
            seconds += _samples[i].seconds;
        }
    }
    // The minimum span avoids dividing by zero when all samples fall in one frame: 12 points over
    // 0 seconds count as 720 per second before the cap.
    Vec2 velocity = distance / std::max(seconds, kMinVelocitySpan);
    const float speed = velocity.length();
    if (speed > kMaxInertiaSpeed) {
        // Scaling the whole vector caps the speed but keeps the direction.
        velocity = velocity * (kMaxInertiaSpeed / speed);
    }
    return velocity;
}

void ScrollView::finishTracking() {
    _touchId = -1;
    const Vec2 velocity = _inertia ? releaseVelocity() : Vec2();
    // A fast enough release glides even from outside the range; stepInertia brakes it there and
    // eases back once it is slow.
    if (velocity.length() >= kInertiaStopSpeed) {
        _motion = Motion::Inertia;
        _velocity = velocity;
    } else if (isOutOfRange()) {
        startEase(clampToRange(_inner->getPosition()), kBounceBackSeconds);
    }
}

// ---- Per frame ------------------------------------------------------------------------------------

void ScrollView::update(float dt) {
    _clock += dt;
    if (isDragging()) {
        // Holding the content still must not let the bars fade.
        _sinceMove = 0;
    }
    if (_motion == Motion::Inertia) {
        stepInertia(dt);
    } else if (_motion == Motion::Ease) {
        stepEase(dt);
    }
    // Comes last so that the bars show the position reached in this frame.
    updateScrollBars(dt);
}

void ScrollView::stepInertia(float dt) {
    // The direction may have changed since the release; this drops speed on an axis that no longer
    // scrolls.
    _velocity = alongDirection(_velocity);
    const Vec2 moved = _inner->getPosition() + _velocity * dt;
    const Vec2 inRange = clampToRange(moved);
    Vec2 next = moved;
    if (_bounce) {
        next = clampToOvershoot(moved);
        // The exponential makes braking independent of the frame rate. At 1/60 second the factor
        // is about 0.66, on top of the usual decay below.
        const float brake = std::exp(-kOvershootBrakePerSecond * dt);
        if (moved.x != inRange.x) {
            _velocity.x *= brake;
        }
        if (moved.y != inRange.y) {
            _velocity.y *= brake;
        }
    } else {
        next = inRange;
    }
    // An axis that hit a hard limit stops gliding.
    if (next.x != moved.x) {
        _velocity.x = 0;
    }
    if (next.y != moved.y) {
        _velocity.y = 0;
    }
    placeInner(next);
    _velocity = _velocity * std::exp(-kInertiaDecayPerSecond * dt);
    if (_velocity.length() < kInertiaStopSpeed) {
        // Stopping must come before the ease, because it resets the motion that startEase sets.
        stopAutoScroll();
        if (isOutOfRange()) {
            startEase(clampToRange(_inner->getPosition()), kBounceBackSeconds);
        }
    }
}

void ScrollView::stepEase(float dt) {
    // The game may resize or move the content meanwhile: end in the range as it is now.
    _easeTo = clampToRange(_easeTo);
    _easeElapsed += dt;
    const float t = std::min(1.0f, _easeElapsed / _easeSeconds);
    // Cubic ease-out, fast at first and slow at the end: half the time covers 0.875 of the way.
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    // The last step uses the target itself, so rounding can't leave the content slightly outside
    // the range, which isOutOfRange compares exactly.
    placeInner(t >= 1 ? _easeTo : _easeFrom + (_easeTo - _easeFrom) * eased);
    if (t >= 1) {
        stopAutoScroll();
    }
}

// ---- Scroll bars ------------------------------------------------------------------------------------

void ScrollView::setScrollBarEnabled(bool enabled) {
    _scrollBars = enabled;
    // A step of 0 applies the setting at once without advancing the hide timer.
    updateScrollBars(0);
}

void ScrollView::setScrollBarAutoHideEnabled(bool enabled) {
    _autoHide = enabled;
    updateScrollBars(0);
}

void ScrollView::setScrollBarColor(const Color3B& color) {
    _verticalBar->setColor(color);
    _horizontalBar->setColor(color);
}

void ScrollView::updateScrollBars(float dt) {
    _sinceMove += dt;
    float opacity = _barOpacity;
    if (_autoHide && _sinceMove > kScrollBarHideDelay) {
        // After the delay the opacity falls linearly to 0; halfway through the fade, 102 becomes
        // 51.
        opacity *= std::max(0.0f, 1 - (_sinceMove - kScrollBarHideDelay) / kScrollBarFadeSeconds);
    }
    const Size frame = getContentSize();
    const Size inner = _inner->getContentSize();
    // A bar is shown only if the scaled content exceeds the frame. layoutScrollBar relies on this,
    // as it divides by the travel.
    const bool vertical =
        _scrollBars && allowsY() && inner.height * std::fabs(_inner->getScaleY()) > frame.height;
    const bool horizontal =
        _scrollBars && allowsX() && inner.width * std::fabs(_inner->getScaleX()) > frame.width;
    const auto alpha = uint8_t(std::lround(opacity));
    auto show = [&](ImageView* bar, bool shown, bool isVertical) {
        bar->setVisible(shown && alpha > 0);
        if (bar->isVisible()) {
            bar->setOpacity(alpha);
            layoutScrollBar(bar, isVertical);
        }
    };
    show(_verticalBar.get(), vertical, true);
    show(_horizontalBar.get(), horizontal, false);
}

void ScrollView::layoutScrollBar(ImageView* bar, bool vertical) const {
    const Size frame = getContentSize();
    const Rect range = getScrollRange();
    const Vec2 pos = _inner->getPosition();
    const float track = (vertical ? frame.height : frame.width) - 2 * _barMargin;
    const float extent = vertical ? _inner->getContentSize().height * std::fabs(_inner->getScaleY())
                                  : _inner->getContentSize().width * std::fabs(_inner->getScaleX());
    const float visible = vertical ? frame.height : frame.width;
    // The bar takes the same share of the track as the frame does of the content, but at least
    // twice its width. A 200 frame, 800 of content and a 190 track give 47.5, leaving 142.5 to
    // travel.
    const float length = std::max(2 * _barWidth, track * visible / extent);
    // How far through the content the frame shows: 0 at the top / left edge.
    float fraction = vertical ? (pos.y - range.getMinY()) / range.size.height
                              : (range.getMaxX() - pos.x) / range.size.width;
    // During an overshoot the bar waits at the end of its track.
    fraction = clampAxis(fraction, 0, 1);
    const float travel = std::max(0.0f, track - length);
    const Size size = vertical ? Size(_barWidth, length) : Size(length, _barWidth);
    if (bar->getContentSize() != size) {
        bar->setContentSize(size);
    }
    if (vertical) {
        // Positions are those of the bar's centre. The fraction is subtracted because y grows
        // upwards and 0 belongs at the top.
        bar->setPosition(frame.width - _barMargin - _barWidth / 2,
                         frame.height - _barMargin - length / 2 - fraction * travel);
    } else {
        bar->setPosition(_barMargin + length / 2 + fraction * travel, _barMargin + _barWidth / 2);
    }
}

}  // namespace engine
