/*
 * Plays scripted input into a stage and runs its frames on a fake clock. The gesture helpers build
 * events through touch() and mouse(), which convert the point and queue the event, and then call
 * step() to have it handled. Timed helpers are built from the same step(), so clock and stage
 * advance together; only runScene() steps the stage directly. Node lookups start at the running
 * scene and find nothing without one. The screenshot function is shared by all harnesses in the
 * process.
 */
#include "harness/harness.h"

#include <cmath>

#include "engine/log.h"

using engine::InputEvent;
using engine::Vec2;

namespace {

// Created on first use, so it can be set before any harness exists. It starts empty, which
// screenshot() tests for.
Harness::Screenshotter& screenshotter() {
    static Harness::Screenshotter current;
    return current;
}

// Needs a non-null node; forEachNode() checks for a running scene before calling it.
void visitTree(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
    visit(node);
    for (const auto& child : node->getChildren()) {
        visitTree(child.get(), visit);
    }
}

}  // namespace

Harness::Harness(engine::Size framePixels) : _stage(framePixels) {}

Harness::~Harness() = default;

engine::Scene* Harness::runScene(engine::RefPtr<engine::Scene> scene) {
    // Taken before the move, which empties `scene`. The caller gets a plain pointer that does not
    // keep the scene alive.
    engine::Scene* raw = scene.get();
    _stage.pushScene(std::move(scene));
    _stage.step(0);
    return raw;
}

void Harness::step() {
    // Read once, so the clock and the stage move by the same interval even if code run in the
    // frame changes it.
    const double dt = frameInterval();
    _clock.advance(dt);
    _stage.step(float(dt));
}

int Harness::advance(double seconds) {
    // The small subtraction keeps a quotient that rounding left just above a whole number from
    // costing an extra frame. At 1/60 s, 0.1 s runs 6 frames and 0.11 s runs 7; zero or negative
    // time runs none.
    const int frames = seconds > 0 ? int(std::ceil(seconds / frameInterval() - 1e-9)) : 0;
    for (int i = 0; i < frames; ++i) {
        step();
    }
    return frames;
}

// Only queues the event; the caller decides when to step, which lets pinch() put two fingers into
// one frame.
void Harness::touch(InputEvent::Type type, int id, Vec2 point) {
    InputEvent event;
    event.type = type;
    event.id = id;
    event.point = _stage.designToPixels(point);
    _stage.queueInput(event);
}

void Harness::mouse(InputEvent::Type type, Vec2 point, int button, Vec2 scroll) {
    InputEvent event;
    event.type = type;
    event.button = button;
    event.point = _stage.designToPixels(point);
    event.scroll = scroll;
    _stage.queueInput(event);
}

void Harness::fingerDown(int id, Vec2 point) {
    touch(InputEvent::Type::TouchBegan, id, point);
    step();
}

void Harness::fingerMove(int id, Vec2 point) {
    touch(InputEvent::Type::TouchMoved, id, point);
    step();
}

void Harness::fingerUp(int id, Vec2 point) {
    touch(InputEvent::Type::TouchEnded, id, point);
    step();
}

void Harness::fingerCancel(int id, Vec2 point) {
    touch(InputEvent::Type::TouchCancelled, id, point);
    step();
}

void Harness::tap(Vec2 point, int id) {
    fingerDown(id, point);
    fingerUp(id, point);
}

void Harness::longPress(Vec2 point, double seconds, int id) {
    fingerDown(id, point);
    // fingerDown() has already used one frame of the hold. For 0.5 s at 1/60 s this runs 29 more,
    // 30 in all; a hold of one interval or less adds none.
    advance(seconds - frameInterval());
    fingerUp(id, point);
}

void Harness::drag(Vec2 from, Vec2 to, int steps, int id) {
    fingerDown(id, from);
    // Counting from 1 brings the last move to `to`, so lifting there adds no jump. With 0 steps
    // the finger goes straight from down to up.
    for (int i = 1; i <= steps; ++i) {
        fingerMove(id, from + (to - from) * (float(i) / float(steps)));
    }
    fingerUp(id, to);
}

void Harness::pinch(Vec2 centre, float fromDistance, float toDistance, int steps) {
    const Vec2 half(fromDistance / 2, 0);
    touch(InputEvent::Type::TouchBegan, 0, centre - half);
    touch(InputEvent::Type::TouchBegan, 1, centre + half);
    step();
    // Kept outside the loop so that the fingers lift where the last move left them, or where they
    // started if there are no steps.
    Vec2 offset = half;
    for (int i = 1; i <= steps; ++i) {
        const float d = fromDistance + (toDistance - fromDistance) * (float(i) / float(steps));
        offset = Vec2(d / 2, 0);
        touch(InputEvent::Type::TouchMoved, 0, centre - offset);
        touch(InputEvent::Type::TouchMoved, 1, centre + offset);
        step();
    }
    touch(InputEvent::Type::TouchEnded, 0, centre - offset);
    touch(InputEvent::Type::TouchEnded, 1, centre + offset);
    step();
}

void Harness::mouseDown(Vec2 point, int button) {
    mouse(InputEvent::Type::MouseDown, point, button);
    step();
}

void Harness::mouseUp(Vec2 point, int button) {
    mouse(InputEvent::Type::MouseUp, point, button);
    step();
}

void Harness::mouseMove(Vec2 point) {
    mouse(InputEvent::Type::MouseMove, point, 0);
    step();
}

void Harness::rightClick(Vec2 point) {
    mouseDown(point, engine::kMouseRight);
    mouseUp(point, engine::kMouseRight);
}

void Harness::wheel(Vec2 point, float dy, float dx) {
    // The vertical amount comes first in the parameters but second in the scroll vector.
    mouse(InputEvent::Type::MouseWheel, point, 0, Vec2(dx, dy));
    step();
}

void Harness::key(engine::KeyCode code) {
    InputEvent event;
    event.type = InputEvent::Type::KeyDown;
    event.key = code;
    _stage.queueInput(event);
    step();
    // The same event is reused, so the release carries the same key as the press.
    event.type = InputEvent::Type::KeyUp;
    _stage.queueInput(event);
    step();
}

engine::Node* Harness::find(const std::string& path) const {
    engine::Node* node = _stage.getRunningScene();
    size_t start = 0;
    while (node && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty names are skipped, so "/menu//start/" finds the same node as "menu/start", and an
        // empty path gives the scene itself.
        if (!name.empty()) {
            node = node->getChildByName(name);
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return node;
}

engine::Node* Harness::findAnywhere(const std::string& name) const {
    engine::Node* found = nullptr;
    // The walk cannot stop early, so `found` guards the first match while the rest of the tree is
    // visited. The scene itself can match too.
    forEachNode([&](engine::Node* n) {
        if (!found && n->getName() == name) {
            found = n;
        }
    });
    return found;
}

void Harness::forEachNode(const std::function<void(engine::Node*)>& visit) const {
    if (engine::Node* scene = _stage.getRunningScene()) {
        visitTree(scene, visit);
    }
}

void Harness::setScreenshotter(Screenshotter s) {
    // Replaces the earlier function for every harness; an empty one makes screenshot() fail again.
    screenshotter() = std::move(s);
}

bool Harness::screenshot(const std::string& path) const {
    if (!screenshotter()) {
        engine::logf("harness: no screenshotter installed; cannot write %s", path.c_str());
        return false;
    }
    return screenshotter()(_stage.getDrawList(), path);
}
