#pragma once

// Actions: changes of a node over time, run with Node::runAction.
//
// Timing (all actions, exact):
//  - An action advances in the action step of every frame while its node is
//    running and not paused, by that frame's dt. Its first step is the first
//    action step after runAction: the same frame when started from input, a
//    timer or an update, the next frame when started from another action's
//    call (see action_manager.h).
//  - An action of duration d has finished in the first step where its summed
//    time reaches d (within kActionTimeEpsilon, which absorbs the rounding of
//    summed float frame times). That step applies the end state exactly.
//  - A Sequence carries the time left over by a finished action into the next
//    one in the same step, and instant actions (Call, Hide, Show, RemoveSelf,
//    Delay(0)) run in the step they are reached. So `Sequence(Delay(t), Call)`
//    calls in the first frame where t has elapsed, and a chain of
//    `Sequence(Delay(0.006 * i), Call)` lands every call in its own frame.
//  - Stopping an action (Node::stopAllActions, stopAction, removal of the node
//    with cleanup) means none of its pending calls run, even when it is
//    stopped from inside one of its own calls.
//  - An action object runs on one node at a time. Once it has ended or been
//    stopped it may run again, on any node, and starts afresh.
//
// Stepping: an action made of the engine's own parts (every class below but
// Animate) runs as flat tween records, the whole tree in one array stepped
// without a virtual call per level; its parts are descriptions only (their
// getTarget() stays null) and may be shared between actions. A composite
// builds its records when made, so running a prepared action allocates
// nothing; a simple action builds them on its first run. Animate and
// actions of the game's own step themselves through the virtual interface,
// alone or inside a composite.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/animation.h"
#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Node;
class Sprite;
class TweenBuilder;
class TweenProgram;

inline constexpr double kActionTimeEpsilon = 1e-5;

class Action : public Ref {
public:
    Action();
    ~Action() override;
    // Binds the action to its node and captures the start state.
    virtual void startWithTarget(Node* target);
    // Advances by one frame of `dt` seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Ends the action where it is; it no longer touches its node.
    virtual void stop();

    // The node the action runs on; null before it starts and after it stops.
    Node* getTarget() const { return _target; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

protected:
    // The flat form (tween records) of an action made of the engine's parts,
    // built on first use and kept for later runs; null for the others.
    TweenProgram* flat();
    // The flat form if it was built (no build on the way).
    TweenProgram* builtFlat() const { return _program.get(); }

    Node* _target = nullptr;
    int _tag = -1;

private:
    friend class ActionManager;
    friend class TweenBuilder;
    // The engine's parts add their records to `program` and say true.
    virtual bool describe(TweenBuilder& program);

    std::unique_ptr<TweenProgram> _program;
    bool _flatTried = false;
    // The action manager's bookkeeping while the action runs: its place in
    // the manager's list and its neighbours among its node's actions.
    size_t _slot = 0;
    Action* _previousOnTarget = nullptr;
    Action* _nextOnTarget = nullptr;
};

// An action with a known duration (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return float(_duration); }
    // The duration as the action keeps it (composites sum their parts in double).
    double getExactDuration() const { return _duration; }

    // Puts the action at `elapsed` seconds after its start. Composite actions
    // pass time to their parts; simple ones apply elapsed / duration (an
    // action that steps itself gets update(elapsed / duration)). Eases may
    // pass values beyond the duration (overshoot) and the simple actions
    // extrapolate.
    virtual void advanceTo(double elapsed);
    // For actions that step themselves: applies the state at `progress`
    // (0 = start, 1 = end).
    virtual void update(float progress);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;

protected:
    explicit FiniteTimeAction(double duration)
        : _duration(duration > 0 ? duration : 0), _inverseDuration(_duration > 0 ? 1 / _duration : 0) {}
    double _duration;
    double _inverseDuration;  // multiplying is cheaper than dividing every frame
    // The step of an action that steps itself (a flat one keeps its own).
    double _elapsed = 0;
    bool _done = false;
};

// ---- Interval actions -----------------------------------------------------------------

class MoveTo : public FiniteTimeAction {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position) {
        return makeRef<MoveTo>(duration, position);
    }
    MoveTo(float duration, Vec2 position) : FiniteTimeAction(duration), _end(position) {}

private:
    bool describe(TweenBuilder& program) override;
    Vec2 _end;
};

class MoveBy : public FiniteTimeAction {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta) { return makeRef<MoveBy>(duration, delta); }
    MoveBy(float duration, Vec2 delta) : FiniteTimeAction(duration), _delta(delta) {}

private:
    bool describe(TweenBuilder& program) override;
    Vec2 _delta;
};

// Every step calls setScaleX, setScaleY and setScaleZ, in that order.
class ScaleTo : public FiniteTimeAction {
public:
    static RefPtr<ScaleTo> create(float duration, float s) { return makeRef<ScaleTo>(duration, s, s, s); }
    static RefPtr<ScaleTo> create(float duration, float sx, float sy) {
        return makeRef<ScaleTo>(duration, sx, sy, 1.0f);
    }
    static RefPtr<ScaleTo> create(float duration, float sx, float sy, float sz) {
        return makeRef<ScaleTo>(duration, sx, sy, sz);
    }
    ScaleTo(float duration, float sx, float sy, float sz) : FiniteTimeAction(duration), _end(sx, sy, sz) {}

private:
    bool describe(TweenBuilder& program) override;
    Vec3 _end;
};

// Scales by factors of the scale at the start; setters called like ScaleTo.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float s) { return makeRef<ScaleBy>(duration, s, s, s); }
    static RefPtr<ScaleBy> create(float duration, float sx, float sy) {
        return makeRef<ScaleBy>(duration, sx, sy, 1.0f);
    }
    ScaleBy(float duration, float sx, float sy, float sz)
        : ScaleTo(duration, sx, sy, sz), _factor(sx, sy, sz) {}

private:
    bool describe(TweenBuilder& program) override;
    Vec3 _factor;
};

// Turns to an angle the short way round (the difference is wrapped into
// -180 ... 180 degrees); ends at exactly the target angle. The 3D form turns
// each of x, y, z that way.
class RotateTo : public FiniteTimeAction {
public:
    static RefPtr<RotateTo> create(float duration, float degrees) {
        return makeRef<RotateTo>(duration, Vec3(0, 0, degrees), false);
    }
    static RefPtr<RotateTo> create(float duration, Vec3 degrees) {
        return makeRef<RotateTo>(duration, degrees, true);
    }
    RotateTo(float duration, Vec3 degrees, bool is3D)
        : FiniteTimeAction(duration), _end(degrees), _is3D(is3D) {}

private:
    bool describe(TweenBuilder& program) override;
    Vec3 _end;
    bool _is3D;
};

class RotateBy : public FiniteTimeAction {
public:
    static RefPtr<RotateBy> create(float duration, float degrees) {
        return makeRef<RotateBy>(duration, Vec3(0, 0, degrees), false);
    }
    static RefPtr<RotateBy> create(float duration, Vec3 degrees) {
        return makeRef<RotateBy>(duration, degrees, true);
    }
    RotateBy(float duration, Vec3 degrees, bool is3D)
        : FiniteTimeAction(duration), _delta(degrees), _is3D(is3D) {}

private:
    bool describe(TweenBuilder& program) override;
    Vec3 _delta;
    bool _is3D;
};

// Fades from the opacity at the start to `opacity`.
class FadeTo : public FiniteTimeAction {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity) {
        return makeRef<FadeTo>(duration, opacity);
    }
    FadeTo(float duration, uint8_t opacity) : FiniteTimeAction(duration), _end(opacity) {}

private:
    bool describe(TweenBuilder& program) override;
    uint8_t _end;
};

// Fade to 255.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration) { return makeRef<FadeIn>(duration); }
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Fade to 0.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration) { return makeRef<FadeOut>(duration); }
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Tints from the colour at the start to `color`.
class TintTo : public FiniteTimeAction {
public:
    static RefPtr<TintTo> create(float duration, Color3B color) { return makeRef<TintTo>(duration, color); }
    static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b) {
        return makeRef<TintTo>(duration, Color3B{r, g, b});
    }
    TintTo(float duration, Color3B color) : FiniteTimeAction(duration), _end(color) {}

private:
    bool describe(TweenBuilder& program) override;
    Color3B _end;
};

// Does nothing for its duration.
class Delay : public FiniteTimeAction {
public:
    static RefPtr<Delay> create(float duration) { return makeRef<Delay>(duration); }
    explicit Delay(float duration) : FiniteTimeAction(duration) {}

private:
    bool describe(TweenBuilder& program) override;
};

// Shows the frames of an animation on a Sprite target (other targets are
// left alone), each for the animation's delay per unit: frame i from
// i * delay; the last frame stays until the end. With the animation's
// restore flag, the sprite gets back its earlier frame when the action ends
// or is stopped.
class Animate : public FiniteTimeAction {
public:
    // Null for a null or empty animation.
    static RefPtr<Animate> create(RefPtr<Animation> animation);
    explicit Animate(RefPtr<Animation> animation);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;
    Animation* getAnimation() const { return _animation.get(); }

private:
    RefPtr<Animation> _animation;
    RefPtr<SpriteFrame> _originalFrame;
    Sprite* _sprite = nullptr;
    int _shownFrame = -1;
};

// ---- Instant actions ----------------------------------------------------------------------

// Runs once, in the step where it is reached.
class InstantAction : public FiniteTimeAction {
protected:
    InstantAction() : FiniteTimeAction(0) {}
};

// Calls a function (an empty function is skipped).
class Call : public InstantAction {
public:
    static RefPtr<Call> create(std::function<void()> function) { return makeRef<Call>(std::move(function)); }
    explicit Call(std::function<void()> function) : _function(std::move(function)) {}

private:
    friend class TweenProgram;
    bool describe(TweenBuilder& program) override;
    std::function<void()> _function;
};

class Hide : public InstantAction {
public:
    static RefPtr<Hide> create() { return makeRef<Hide>(); }

private:
    bool describe(TweenBuilder& program) override;
};

class Show : public InstantAction {
public:
    static RefPtr<Show> create() { return makeRef<Show>(); }

private:
    bool describe(TweenBuilder& program) override;
};

// Removes the node from its parent, with cleanup (which stops this and
// every other action of the node).
class RemoveSelf : public InstantAction {
public:
    static RefPtr<RemoveSelf> create() { return makeRef<RemoveSelf>(); }

private:
    bool describe(TweenBuilder& program) override;
};

// ---- Composites -----------------------------------------------------------------------------

// Runs its actions one after the other; duration = the sum. Null entries are
// skipped.
class Sequence : public FiniteTimeAction {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <class... A>
    static RefPtr<Sequence> create(const RefPtr<A>&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);

private:
    bool describe(TweenBuilder& program) override;
    std::vector<RefPtr<FiniteTimeAction>> _actions;
};

// Runs its actions at the same time; duration = the longest.
class Spawn : public FiniteTimeAction {
public:
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    template <class... A>
    static RefPtr<Spawn> create(const RefPtr<A>&... actions) {
        return create(std::vector<RefPtr<FiniteTimeAction>>{RefPtr<FiniteTimeAction>(actions)...});
    }
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);

private:
    bool describe(TweenBuilder& program) override;
    std::vector<RefPtr<FiniteTimeAction>> _actions;
};

// Runs an action `times` times in a row; duration = times * its duration.
class Repeat : public FiniteTimeAction {
public:
    static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned times);
    Repeat(RefPtr<FiniteTimeAction> action, unsigned times);

private:
    bool describe(TweenBuilder& program) override;
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times;
};

// Runs an action again and again, carrying leftover time from one run into
// the next; never done (stop it, or remove its node). An inner action of
// duration 0 runs once per frame.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(RefPtr<FiniteTimeAction> action);
    explicit RepeatForever(RefPtr<FiniteTimeAction> action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    bool describe(TweenBuilder& program) override;
    RefPtr<FiniteTimeAction> _inner;
};

// ---- Eases ----------------------------------------------------------------------------------

// Runs the inner action through a curve: at time e it is put at
// curve(e / d) * d. Same duration as the inner action.
class EaseAction : public FiniteTimeAction {
public:
    // The curve: 0 -> 0, 1 -> 1.
    virtual float ease(float t) const = 0;

protected:
    explicit EaseAction(RefPtr<FiniteTimeAction> inner);

private:
    bool describe(TweenBuilder& program) override;
    RefPtr<FiniteTimeAction> _inner;
};

// t^(1 / rate): fast start, slow end for rate > 1 (a rate <= 0 is linear).
class EaseOut : public EaseAction {
public:
    // Null for a null action.
    static RefPtr<EaseOut> create(RefPtr<FiniteTimeAction> action, float rate);
    EaseOut(RefPtr<FiniteTimeAction> action, float rate) : EaseAction(std::move(action)), _rate(rate) {}
    float ease(float t) const override;

private:
    float _rate;
};

// A spring that overshoots and settles: 2^(-10 t) * sin((t - p/4) * 2 pi / p) + 1
// for 0 < t < 1 with period p (0.3 when not given), exactly 0 and 1 at the ends.
class ElasticOut : public EaseAction {
public:
    // Null for a null action.
    static RefPtr<ElasticOut> create(RefPtr<FiniteTimeAction> action, float period = 0.3f);
    ElasticOut(RefPtr<FiniteTimeAction> action, float period)
        : EaseAction(std::move(action)), _period(period) {}
    float ease(float t) const override;

private:
    float _period;
};

}  // namespace engine
