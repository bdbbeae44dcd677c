/*
 * Runs an action in one of two ways: through a flat program built once from what describe()
 * writes, or through the action's own update() when describe() returns false. Starting, stepping,
 * the done test and stopping all follow the same choice. An action has to be started before it is
 * stepped, since starting sets the target and resets the progress.
 */
#include "engine/actions.h"
#include "engine/node.h"

#include "tween_program.h"

namespace engine {

Action::Action() = default;
Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}

bool Action::describe(TweenBuilder&) {
    return false;
}

TweenProgram* Action::flat() {
    // Set before describe() runs, so an action that declines is not asked again at every step.
    if (!_flatTried) {
        _flatTried = true;
        TweenBuilder builder;
        if (describe(builder)) {
            _program = std::make_unique<TweenProgram>(std::move(builder.records));
        }
    }
    return _program.get();
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _done = false;
    if (TweenProgram* program = flat()) {
        program->start(target);
    }
}

void FiniteTimeAction::advanceTo(double elapsed) {
    if (TweenProgram* program = flat()) {
        program->advanceTo(elapsed);
    } else {
        // A zero duration has no fraction to compute, so it goes straight to 1, the end state.
        update(_duration > 0 ? float(elapsed * _inverseDuration) : 1.0f);
    }
}

void FiniteTimeAction::update(float) {}

void FiniteTimeAction::step(float dt) {
    if (TweenProgram* program = flat()) {
        program->step(dt);
    } else {
        stepFinite(_elapsed, _done, _duration, dt, [this](double elapsed) { advanceTo(elapsed); });
    }
}

bool FiniteTimeAction::isDone() const {
    const TweenProgram* program = builtFlat();
    return program ? program->done() : _done;
}

void FiniteTimeAction::stop() {
    if (TweenProgram* program = builtFlat()) {
        program->stop();
    }
    Action::stop();
}

}  // namespace engine
