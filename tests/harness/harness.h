#pragma once

// The headless test harness: a Stage without a window, driven by a fake
// clock, with input helpers that act like a player's fingers, mouse and keys.
//
// Time: every frame lasts the stage's frame interval (1/60 s). The fake clock
// moves by each frame's dt just before that frame runs, so wall-clock
// readings inside a frame agree with the time the stage has seen.
//
// Input helpers take points in design coordinates (points, y up) and turn
// them into window pixels for the stage's input queue. Each helper lets one
// frame pass after each event so that it is handled, unless it says
// otherwise.
//
// Screenshots: the media services install a Screenshotter (an offscreen
// render of a draw list to a PNG); until then screenshot() logs and fails.

#include <functional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/stage.h"

class Harness {
public:
    // 360 x 640 pixels gives the 720 x 1280 design area at 0.5 pixels per point.
    explicit Harness(engine::Size framePixels = {360, 640});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    engine::Stage& stage() { return _stage; }
    engine::FakeClock& clock() { return _clock; }
    const engine::DrawList& drawList() const { return _stage.getDrawList(); }
    double frameInterval() const { return _stage.getAnimationInterval(); }

    // Runs `scene` as the first scene (or pushes it) and lets one frame of 0 s
    // pass, so that it is running when this returns. Returns it.
    engine::Scene* runScene(engine::RefPtr<engine::Scene> scene);

    // One frame of the frame interval.
    void step();
    // Frames of the frame interval until at least `seconds` have passed
    // (ceil(seconds / interval) frames); returns how many ran.
    int advance(double seconds);

    // ---- Input (design coordinates) -------------------------------------------
    void fingerDown(int id, engine::Vec2 point);
    void fingerMove(int id, engine::Vec2 point);
    void fingerUp(int id, engine::Vec2 point);
    void fingerCancel(int id, engine::Vec2 point);
    // Down and up at the same point, one frame apart.
    void tap(engine::Vec2 point, int id = 0);
    // Down, held for `seconds` in all (the down frame included), then up.
    void longPress(engine::Vec2 point, double seconds, int id = 0);
    // Down at `from`, `steps` moves along the line (one frame each), up at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10, int id = 0);
    // Two fingers (ids 0 and 1) placed symmetrically about `centre`, `fromDistance`
    // apart horizontally, moving together to `toDistance` apart in `steps`
    // frames (both fingers move in the same frame), then lifted.
    void pinch(engine::Vec2 centre, float fromDistance, float toDistance, int steps = 10);
    // Mouse button 1 down and up (the left button does not move).
    void rightClick(engine::Vec2 point);
    void mouseDown(engine::Vec2 point, int button);
    void mouseUp(engine::Vec2 point, int button);
    void mouseMove(engine::Vec2 point);
    // The wheel over `point`; positive `dy` is a turn towards the user.
    void wheel(engine::Vec2 point, float dy, float dx = 0);
    // Key down and up, one frame apart.
    void key(engine::KeyCode code);
    // Queues a raw event without letting a frame pass.
    void queue(const engine::InputEvent& event) { _stage.queueInput(event); }

    // ---- Scene graph queries -------------------------------------------------------
    // The node reached from the running scene by child names separated by
    // '/', e.g. "menu/start"; null when any step is missing.
    engine::Node* find(const std::string& path) const;
    // The first node with that name anywhere below the running scene (depth first).
    engine::Node* findAnywhere(const std::string& name) const;
    // Every node of type T below (and including) the running scene, depth
    // first, parents before children, children in drawing order.
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> found;
        forEachNode([&](engine::Node* n) {
            if (auto* t = dynamic_cast<T*>(n)) {
                found.push_back(t);
            }
        });
        return found;
    }
    void forEachNode(const std::function<void(engine::Node*)>& visit) const;

    // ---- Screenshots ------------------------------------------------------------------
    using Screenshotter = std::function<bool(const engine::DrawList&, const std::string& path)>;
    static void setScreenshotter(Screenshotter screenshotter);
    // Writes the last frame to `path` through the installed screenshotter.
    bool screenshot(const std::string& path) const;

private:
    void touch(engine::InputEvent::Type type, int id, engine::Vec2 point);
    void mouse(engine::InputEvent::Type type, engine::Vec2 point, int button, engine::Vec2 scroll = {});

    // Declaration order matters: the clock outlives the stage.
    engine::FakeClock _clock;
    engine::ScopedClock _useClock{_clock};
    engine::Stage _stage;
};
