#pragma once

// ScrollView: a clipping frame (its content rectangle) over an inner
// container that holds the content and moves under one-finger drags.
//
// Children: addChild and removeChild act on the inner container, so content
// added to a scroll view scrolls. The inner container starts at the frame's
// size, anchor (0, 0), with its top edge at the frame's top.
//
// Range: the inner container covers the frame. Along an axis where it is
// larger than the frame, its position may move between the place where its
// far edge meets the frame's far edge and the place where its near edge
// meets the frame's near edge; where it is not larger, its left (or top)
// edge is held at the frame's. The container's anchor and scale are taken
// into account.
//
// Touch (setTouchEnabled, on after create): the scroll view claims the
// fingers that go down inside the frame (it does not swallow by default, so
// the content beneath also hears them) and follows the first one's moves
// along the directions allowed; the others are not followed. Touches claimed by widgets inside it are passed
// up to it as well; once such a finger has moved more than kChildCancelDistance points, the child's press is
// cancelled and the drag belongs to the scroll view. Turning touch off while a finger is down only stops the
// following: the finger is still tracked, and turning touch on again resumes following it from where it is
// then. Direction None follows nothing.
//
// Bounce: with bouncing on, a drag may pull the content past its range,
// half a point per point dragged (at most half the frame's size), and the
// content eases back into range over kBounceBackSeconds once the finger
// lifts (or the inertia has run out). With bouncing off the position is
// clamped to the range.
//
// Inertia: with inertial scrolling on, lifting a finger that was moving
// leaves the content gliding at the finger's speed (measured over the last
// kVelocityWindowSeconds of moves; none if the finger rested longer), slowing
// down by the factor exp(-kInertiaDecayPerSecond * t), until the speed drops
// below kInertiaStopSpeed points per second or an edge stops it (past the
// edge, with bouncing on, it brakes hard and then bounces back).
//
// Scroll bars: with scroll bars on, a thin bar along the right edge (vertical)
// and the bottom edge (horizontal) shows the visible part of the content, for
// each axis that is scrollable and larger than the frame. With auto-hide on
// (the default) a bar appears when the content moves and fades out
// kScrollBarHideDelay seconds after the last move, over kScrollBarFadeSeconds.
//
// Time: all motion advances in the scroll view's per-frame update, so it
// follows Stage::step exactly and pauses with the node. Main thread only.

#include "engine/image_view.h"
#include "engine/panel.h"

namespace engine {

// Values as the game numbers them.
enum class ScrollDirection { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };

class ScrollView : public Panel {
public:
    static constexpr float kChildCancelDistance = 10;  // points
    static constexpr float kBounceBackSeconds = 0.3f;  // ease-out back into range
    static constexpr float kVelocityWindowSeconds = 0.1f;
    static constexpr float kInertiaDecayPerSecond = 4;  // speed *= exp(-k * t)
    static constexpr float kInertiaStopSpeed = 10;      // points per second
    static constexpr float kMaxInertiaSpeed = 6000;     // points per second
    static constexpr float kScrollBarHideDelay = 0.2f;
    static constexpr float kScrollBarFadeSeconds = 0.3f;

    static RefPtr<ScrollView> create() { return createHelper<ScrollView>(); }

    // Clipping on, touch on (not swallowing), direction Vertical, bouncing
    // off, inertia on, scroll bars on with auto-hide.
    bool init() override;

    // ---- Content ----------------------------------------------------------------
    Node* getInnerContainer() const { return _inner.get(); }
    // Resizes the inner container, at least to the frame's size, keeping its
    // top-left corner where it is (then clamped into the range).
    void setInnerContainerSize(const Size& size);
    Size getInnerContainerSize() const;
    // The inner container's position (in the frame's space).
    void setInnerContainerPosition(const Vec2& position);
    Vec2 getInnerContainerPosition() const;
    // The lowest and highest positions the inner container may take when at
    // rest (min x, min y) ... (max x, max y); see "Range" above.
    Rect getScrollRange() const;

    void addChildWith(RefPtr<Node> child, int localZOrder, int tag, const std::string* name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Frame size; the inner container grows to cover it.
    void setContentSize(const Size& size) override;

    // ---- Behaviour ----------------------------------------------------------------
    virtual void setDirection(ScrollDirection direction);
    ScrollDirection getDirection() const { return _direction; }
    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    bool isBounceEnabled() const { return _bounce; }
    void setInertiaScrollEnabled(bool enabled) { _inertia = enabled; }
    bool isInertiaScrollEnabled() const { return _inertia; }

    // ---- Moving the content ---------------------------------------------------------
    // Jumps put the inner container at once, clamped into the range; scrolls
    // get there in `seconds` with an ease-out. Either stops a glide or scroll
    // under way. Percentages run 0 ... 100: vertical 0 is the top of the
    // content, horizontal 0 its left edge.
    void jumpToPosition(const Vec2& innerPosition);
    void scrollToPosition(const Vec2& innerPosition, float seconds);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);
    void scrollToPercentVertical(float percent, float seconds);
    void scrollToPercentHorizontal(float percent, float seconds);
    // Stops a glide, bounce-back or scroll under way where it is.
    void stopAutoScroll();
    // True while a glide, a bounce-back or a scroll is under way.
    bool isAutoScrolling() const { return _motion != Motion::None; }
    // True while a finger is being followed.
    bool isDragging() const { return _touchId >= 0; }
    // The glide's current speed (points per second), zero when none.
    Vec2 getInertiaVelocity() const { return _motion == Motion::Inertia ? _velocity : Vec2(); }

    // ---- Scroll bars -----------------------------------------------------------------
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBars; }
    void setScrollBarAutoHideEnabled(bool enabled);
    bool isScrollBarAutoHideEnabled() const { return _autoHide; }
    // Bar colour (default dark grey) and full opacity (default 140).
    void setScrollBarColor(const Color3B& color);
    void setScrollBarOpacity(uint8_t opacity) { _barOpacity = opacity; }
    // Width of the bars (default 8 points) and their gap to the frame's edges (default 6).
    void setScrollBarWidth(float width) { _barWidth = width; }
    void setScrollBarMargin(float margin) { _barMargin = margin; }
    // The bars (round-ended nine-slices, centred at their position), for
    // inspection; drawn only while visible.
    ImageView* getVerticalScrollBar() const { return _verticalBar.get(); }
    ImageView* getHorizontalScrollBar() const { return _horizontalBar.get(); }

    void update(float dt) override;
    void onEnter() override;
    // Lets go of a finger being followed (see Widget::onExit).
    void onExit() override;

protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

private:
    enum class Motion { None, Inertia, Ease };

    bool allowsX() const;
    bool allowsY() const;
    // `v` with the parts along directions that do not scroll set to 0.
    Vec2 alongDirection(Vec2 v) const;
    void startTracking(Touch* touch);
    void trackMove(Touch* touch, Widget* child);
    void followFinger(Vec2 delta);
    Vec2 releaseVelocity() const;
    void finishTracking();
    void placeInner(Vec2 position);
    Vec2 clampToRange(Vec2 position) const;
    Vec2 clampToOvershoot(Vec2 position) const;
    bool isOutOfRange() const;
    void startEase(Vec2 target, float seconds);
    void stepInertia(float dt);
    void stepEase(float dt);
    void contentMoved();
    void updateScrollBars(float dt);
    void layoutScrollBar(ImageView* bar, bool vertical) const;

    RefPtr<Node> _inner;
    RefPtr<ImageView> _verticalBar;
    RefPtr<ImageView> _horizontalBar;

    ScrollDirection _direction = ScrollDirection::Vertical;
    bool _bounce = false;
    bool _inertia = true;
    bool _scrollBars = true;
    bool _autoHide = true;
    uint8_t _barOpacity = 140;
    float _barWidth = 8;
    float _barMargin = 6;

    // The finger followed (-1: none), where it was last seen and whether the
    // drag already took over from a child widget.
    int _touchId = -1;
    Vec2 _lastTouch;
    bool _childCancelled = false;

    // Recent moves for the release speed.
    static constexpr int kSamples = 8;
    struct Sample {
        float seconds;  // since the previous followed move (or the touch's start)
        Vec2 delta;
        double time;
    };
    Sample _samples[kSamples] = {};
    int _sampleCount = 0;
    double _clock = 0;
    double _lastMoveTime = 0;

    Motion _motion = Motion::None;
    Vec2 _velocity;
    Vec2 _easeFrom, _easeTo;
    float _easeElapsed = 0;
    float _easeSeconds = 0;

    // Seconds since the content last moved (drives the scroll bars' auto-hide).
    float _sinceMove = 1e9f;
};

}  // namespace engine
