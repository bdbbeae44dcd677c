#pragma once

// Stage: the engine's director. Owns the scene stack, the scheduler, the
// action manager, the event dispatcher, the default camera and the draw list,
// and drives one frame per step(dt). Main thread only.
//
// Several stages may exist in one process (tests); the one made last is
// Stage::current() until it is destroyed (then the one before it). Nodes are
// bound to the stage that is current when they are made.
//
// Design resolution, fixed-width policy: the design area is 720 points wide
// and ceil(frame height / (frame width / 720)) points high; one point is
// frame width / 720 pixels; visible size = design size, visible origin (0, 0).
//
// step(dt), in this order:
//  0. Work posted back to the main thread runs (runMainThreadTasks in
//     main_thread.h: texture loads finished by the loader thread).
//  1. Scene changes asked for since the last step take effect: the scene
//     that leaves gets onExit (and cleanup when popped or replaced), the new
//     top scene gets onEnter.
//  2. Queued input is dispatched (in design coordinates).
//  3. The scheduler runs: timers, per-frame updates, then actions.
//  4. The running scene is visited into the draw list.
// While the frame loop is stopped (stopAnimation), step does nothing at all:
// no scene change, no timers or actions, no new draw list (the last one stays);
// input that arrives meanwhile is dropped, so stale taps do not land after
// startAnimation.

#include <cstdint>
#include <vector>

#include "engine/action_manager.h"
#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/events.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"

namespace engine {

inline constexpr float kDesignWidth = 720.0f;

// What lives on a stage at one moment, for leak checks: the nodes made while
// it was current that still exist, its running actions, its scheduled tasks
// (timers and per-frame updates, the action manager's own update among them)
// and its registered event listeners.
struct LiveCounts {
    size_t nodes = 0;
    size_t actions = 0;
    size_t scheduled = 0;
    size_t listeners = 0;
    bool operator==(const LiveCounts&) const = default;
};

class Stage {
public:
    // `framePixels`: the window's drawable size in pixels (default 720 x 1280).
    explicit Stage(Size framePixels = {720, 1280});
    // Tears down the scene stack first, then the services.
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The most recently made stage that still exists, or null.
    static Stage* current();
    // Whether `stage` still exists (nodes check before calling back into it).
    static bool isLive(const Stage* stage);

    // ---- Sizes ------------------------------------------------------------
    void setFrameSize(Size framePixels);
    Size getFrameSize() const { return _frame; }
    Size getDesignSize() const { return _design; }
    Size getVisibleSize() const { return _design; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // The window in design points (= design size).
    Size getWinSize() const { return _design; }
    float getPixelsPerPoint() const { return _pixelsPerPoint; }
    // Window pixels (y down) <-> design points (y up).
    Vec2 pixelsToDesign(Vec2 pixels) const;
    Vec2 designToPixels(Vec2 design) const;

    // Seconds per frame the main loop aims for (default 1/60).
    void setAnimationInterval(double seconds) { _interval = seconds > 0 ? seconds : _interval; }
    double getAnimationInterval() const { return _interval; }

    // ---- Scenes ---------------------------------------------------------------
    // The first scene (same as pushScene on an empty stack).
    void runWithScene(RefPtr<Scene> scene);
    void pushScene(RefPtr<Scene> scene);
    // Pops the top scene; popping the last one ends the stage (end()).
    void popScene();
    void replaceScene(RefPtr<Scene> scene);
    // The scene currently shown (changes take effect at the next step).
    Scene* getRunningScene() const { return _running.get(); }
    size_t getSceneCount() const { return _stack.size(); }

    // Asks the main loop to end; hasEnded() reports it.
    void end() { _ended = true; }
    bool hasEnded() const { return _ended; }

    // ---- Frame loop -------------------------------------------------------------
    void stopAnimation();
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    // Queues an event for the next step (window pixels, y down).
    void queueInput(const InputEvent& event);
    // A held left mouse button also acts as a touch (id kMouseTouchId).
    // On by default, so the desktop plays like a phone.
    void setMouseEmulatesTouch(bool on) { _mouseTouch = on; }

    // One frame of `dt` seconds (see the top of this file). A negative or
    // non-finite dt counts as 0 (logged), so that a clock glitch cannot
    // poison every timer and action.
    void step(float dt);
    uint64_t getFrameCount() const { return _frames; }
    // Sum of the dt of all steps that ran.
    double getTotalTime() const { return _totalTime; }

    // ---- Services -----------------------------------------------------------------
    Scheduler& getScheduler() { return _scheduler; }
    ActionManager& getActionManager() { return _actions; }
    EventDispatcher& getEventDispatcher() { return _dispatcher; }
    const Camera& getDefaultCamera() const { return _camera; }
    // The camera drawing right now (during the visit), else null.
    const Camera* getVisitingCamera() const { return _visiting; }
    const DrawList& getDrawList() const { return _drawList; }
    // Room for `quads` more quads than the last frame drew, ahead of frames
    // that must not allocate (a screen about to show many more).
    void reserveQuads(size_t quads) { _drawList.reserveQuads(quads); }
    LiveCounts getLiveCounts() const;
    // Where Sprite::create(file) and createWithSpriteFrameName look images up.
    void setSpriteSources(SpriteSources sources) { _spriteSources = std::move(sources); }
    const SpriteSources& getSpriteSources() const { return _spriteSources; }

private:
    friend class Node;  // keeps _liveNodes

    void applySceneChange();
    void dispatchInput();
    void dispatchTouchPhase(InputEvent::Type type, int id, Vec2 pixels);
    Touch* findTouch(int id);

    Size _frame;
    Size _design;
    float _pixelsPerPoint = 1;
    double _interval = 1.0 / 60.0;
    bool _ended = false;
    bool _animating = true;
    bool _mouseTouch = true;
    bool _mouseDown = false;
    uint64_t _frames = 0;
    double _totalTime = 0;
    size_t _liveNodes = 0;

    // Services first, so that they outlive the scenes destroyed in ~Stage.
    Scheduler _scheduler;
    ActionManager _actions;
    EventDispatcher _dispatcher;
    Camera _camera;
    const Camera* _visiting = nullptr;
    DrawList _drawList;
    SpriteSources _spriteSources;

    std::vector<RefPtr<Scene>> _stack;
    RefPtr<Scene> _running;

    std::vector<InputEvent> _input;
    std::vector<InputEvent> _inputBeingHandled;
    struct TouchSlot {
        Touch touch;
        bool active = false;
    };
    std::vector<TouchSlot> _touches;
    std::vector<Touch*> _touchBatch;
};

}  // namespace engine
