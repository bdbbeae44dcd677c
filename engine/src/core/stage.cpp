/*
 * Owns the scene stack and the services nodes use, and runs them one frame at a time through
 * step(). Stack changes and input are only recorded when they are requested: the next step() swaps
 * the running scene, hands out the input, runs the scheduler and then draws. The design size has a
 * fixed width and a height derived from the frame's shape, and touches are converted to it before
 * listeners see them.
 */
#include "engine/stage.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/main_thread.h"

namespace engine {
namespace {

// Most fingers a screen reports at once; further touches are ignored.
constexpr size_t kMaxTouches = 16;

std::vector<Stage*>& liveStages() {
    static std::vector<Stage*> stages;
    return stages;
}

}  // namespace

Stage::Stage(Size framePixels) {
    liveStages().push_back(this);
    setFrameSize(framePixels);
    // Actions advance as an ordinary scheduled task, so the priority decides where they run among
    // the other updates.
    _scheduler.scheduleUpdate([this](float dt) { _actions.update(dt); }, &_actions, kActionManagerPriority,
                              false);
    // Sized once: listeners are handed pointers into this array, and growing it would move the
    // touches.
    _touches.resize(kMaxTouches);
    _touchBatch.reserve(kMaxTouches);
    _input.reserve(64);
    _inputBeingHandled.reserve(64);
}

Stage::~Stage() {
    // Scenes go first, while the services their nodes call back into exist.
    if (_running) {
        _running->onExit();
        _running->cleanup();
    }
    while (!_stack.empty()) {
        RefPtr<Scene> scene = std::move(_stack.back());
        _stack.pop_back();
        // The running scene may also be on the stack and was cleaned up above. The others were
        // never entered or have already exited, so they need cleanup() alone.
        if (scene != _running) {
            scene->cleanup();
        }
    }
    _dispatcher.setRunningScene(nullptr);
    _running = nullptr;
    // Last, so that nodes destroyed above still find the stage live and unregister themselves.
    std::erase(liveStages(), this);
}

// The newest live stage; when it goes, the one made before it becomes current again.
Stage* Stage::current() {
    return liveStages().empty() ? nullptr : liveStages().back();
}

bool Stage::isLive(const Stage* stage) {
    const auto& stages = liveStages();
    return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

LiveCounts Stage::getLiveCounts() const {
    return {_liveNodes, _actions.size(), _scheduler.taskCount(), _dispatcher.listenerCount()};
}

void Stage::setFrameSize(Size framePixels) {
    // Written as a negated test so that NaN is refused too.
    if (!(framePixels.width > 0 && framePixels.height > 0)) {
        logf("Stage: frame size %g x %g ignored", double(framePixels.width), double(framePixels.height));
        return;
    }
    _frame = framePixels;
    _pixelsPerPoint = framePixels.width / kDesignWidth;
    // In double, so that exact ratios (1080 * 720 / 1920 = 405) do not round up.
    const double height =
        std::ceil(double(framePixels.height) * kDesignWidth / double(framePixels.width) - 1e-9);
    const Size old = _design;
    // With a design width of 720, a 1000 x 1501 frame gives 1080.72 and so a height of 1081:
    // rounding up leaves no strip of pixels uncovered.
    _design = Size(kDesignWidth, float(height));
    _camera.setDesignSize(_design);
    // A frame that doubles both sides changes the pixels per point but not the design size, so no
    // scene needs a new layout.
    if (_design == old) {
        return;
    }
    // A copy: a screen laid out again may push or pop scenes.
    const std::vector<RefPtr<Scene>> stack = _stack;
    for (const RefPtr<Scene>& scene : stack) {
        tellVisibleSize(*scene);
    }
}

void Stage::tellVisibleSize(Node& node) {
    // Taken first: children the hook adds are made at the new size; those it
    // removes are skipped.
    const std::vector<RefPtr<Node>> children = node.getChildren();
    node.onVisibleSizeChanged(_design);
    for (const RefPtr<Node>& child : children) {
        if (child->getParent() == &node) {
            tellVisibleSize(*child);
        }
    }
}

// Pixels count down from the top and design points up from the bottom. At 2 pixels per point in a
// frame 2560 high, pixel (100, 60) becomes (50, 1250).
Vec2 Stage::pixelsToDesign(Vec2 pixels) const {
    return {pixels.x / _pixelsPerPoint, (_frame.height - pixels.y) / _pixelsPerPoint};
}

Vec2 Stage::designToPixels(Vec2 design) const {
    return {design.x * _pixelsPerPoint, _frame.height - design.y * _pixelsPerPoint};
}

// ---- Scenes --------------------------------------------------------------------------------------

void Stage::runWithScene(RefPtr<Scene> scene) {
    if (!_stack.empty()) {
        log("Stage: runWithScene with scenes already on the stack; pushing instead");
    }
    pushScene(std::move(scene));
}

void Stage::pushScene(RefPtr<Scene> scene) {
    if (!scene) {
        log("Stage: null scene ignored");
        return;
    }
    _stack.push_back(std::move(scene));
}

void Stage::popScene() {
    if (_stack.empty()) {
        return;
    }
    // If this scene is running, _running still holds it until the next step lets it exit.
    _stack.pop_back();
    if (_stack.empty()) {
        end();
    }
}

void Stage::replaceScene(RefPtr<Scene> scene) {
    if (!scene) {
        log("Stage: null scene ignored");
        return;
    }
    if (_stack.empty()) {
        _stack.push_back(std::move(scene));
    } else {
        _stack.back() = std::move(scene);
    }
}

void Stage::applySceneChange() {
    Scene* top = _stack.empty() ? nullptr : _stack.back().get();
    // Only the final top counts: a scene pushed and popped between two steps is never entered.
    if (top == _running.get()) {
        return;
    }
    RefPtr<Scene> leaving = std::move(_running);
    if (leaving) {
        leaving->onExit();
        const bool stillStacked = std::find(_stack.begin(), _stack.end(), leaving) != _stack.end();
        // A scene merely covered by another keeps its schedules for its return; one that has left
        // the stack is cleaned up.
        if (!stillStacked) {
            leaving->cleanup();
        }
    }
    _running = top;
    _dispatcher.setRunningScene(top);
    if (top) {
        top->onEnter();
    }
}

// ---- Frame ---------------------------------------------------------------------------------------

void Stage::stopAnimation() {
    _animating = false;
    // Events already swapped out for handling are in the other buffer, so a handler may call this
    // without disturbing the loop over them.
    _input.clear();
}

void Stage::queueInput(const InputEvent& event) {
    if (_animating) {
        _input.push_back(event);
    }
}

void Stage::step(float dt) {
    if (!_animating) {
        return;
    }
    // The first test catches negative times and NaN, the second infinity.
    if (!(dt >= 0) || !std::isfinite(dt)) {
        logf("Stage: frame time %g treated as 0", double(dt));
        dt = 0;
    }
    runMainThreadTasks();  // completions of background work (texture loads)
    // Before the input, so that events go to the new scene. A change requested later in this step
    // waits, and the old scene is drawn once more.
    applySceneChange();
    dispatchInput();
    // Before drawing, so the picture shows where this step's actions and updates left the nodes.
    _scheduler.update(dt);

    _drawList.begin(_frame, _pixelsPerPoint, &_camera);
    _visiting = &_camera;
    if (_running) {
        _running->visit(_drawList, Mat4{}, false);
    }
    _drawList.finish();
    _visiting = nullptr;

    ++_frames;
    _totalTime += double(dt);
}

Touch* Stage::findTouch(int id) {
    for (TouchSlot& slot : _touches) {
        if (slot.active && slot.touch.getId() == id) {
            return &slot.touch;
        }
    }
    return nullptr;
}

void Stage::dispatchTouchPhase(InputEvent::Type type, int id, Vec2 pixels) {
    const Vec2 location = pixelsToDesign(pixels);
    _touchBatch.clear();
    if (type == InputEvent::Type::TouchBegan) {
        Touch* touch = findTouch(id);
        if (touch) {
            // A new touch on an id still down: the backend lost its end.
            // Cancel the old one so that its claimers let go.
            _touchBatch.push_back(touch);
            _dispatcher.dispatchTouches(InputEvent::Type::TouchCancelled, _touchBatch);
            _touchBatch.clear();
        } else {
            auto free =
                std::find_if(_touches.begin(), _touches.end(), [](const TouchSlot& s) { return !s.active; });
            // All slots are taken. The finger gets none, so its later moves and its end find no
            // touch and are ignored as well.
            if (free == _touches.end()) {
                return;
            }
            free->active = true;
            touch = &free->touch;
        }
        touch->begin(id, location);
        _touchBatch.push_back(touch);
        _dispatcher.dispatchTouches(type, _touchBatch);
        return;
    }
    Touch* touch = findTouch(id);
    if (!touch) {
        return;
    }
    // Done for an end or a cancel too, so listeners see the final position.
    touch->moveTo(location);
    if (type == InputEvent::Type::TouchMoved) {
        // A move reports every finger that is down, as phones do, so that
        // all-at-once listeners can follow a pinch.
        for (TouchSlot& slot : _touches) {
            if (slot.active) {
                _touchBatch.push_back(&slot.touch);
            }
        }
        _dispatcher.dispatchTouches(type, _touchBatch);
        return;
    }
    _touchBatch.push_back(touch);
    _dispatcher.dispatchTouches(type, _touchBatch);
    // The slot is freed only after the dispatch, so a handler cannot have it reused for another
    // finger while the touch is being reported.
    for (TouchSlot& slot : _touches) {
        if (&slot.touch == touch) {
            slot.active = false;
        }
    }
}

void Stage::dispatchInput() {
    // Events queued by the handlers themselves wait for the next step.
    std::swap(_input, _inputBeingHandled);
    for (const InputEvent& e : _inputBeingHandled) {
        using T = InputEvent::Type;
        switch (e.type) {
            case T::TouchBegan:
            case T::TouchMoved:
            case T::TouchEnded:
            case T::TouchCancelled:
                dispatchTouchPhase(e.type, e.id, e.point);
                break;
            case T::MouseDown:
            case T::MouseUp:
            case T::MouseMove:
            case T::MouseWheel: {
                const bool left = e.button == kMouseLeft;
                if (_mouseTouch && e.type == T::MouseDown && left) {
                    _mouseDown = true;
                    dispatchTouchPhase(T::TouchBegan, kMouseTouchId, e.point);
                } else if (_mouseTouch && e.type == T::MouseMove && _mouseDown) {
                    dispatchTouchPhase(T::TouchMoved, kMouseTouchId, e.point);
                } else if (_mouseTouch && e.type == T::MouseUp && left && _mouseDown) {
                    _mouseDown = false;
                    dispatchTouchPhase(T::TouchEnded, kMouseTouchId, e.point);
                }
                MouseEvent mouse;
                mouse.button = e.button;
                mouse.location = pixelsToDesign(e.point);
                mouse.scrollX = e.scroll.x;
                mouse.scrollY = e.scroll.y;
                // Sent whether or not a touch was made, and after it. The location is in design
                // points, while the scroll amounts pass through unconverted.
                _dispatcher.dispatchMouse(e.type, mouse);
                break;
            }
            case T::KeyDown:
            case T::KeyUp:
                _dispatcher.dispatchKey(e.key, e.type == T::KeyDown);
                break;
        }
    }
    _inputBeingHandled.clear();
}

}  // namespace engine
