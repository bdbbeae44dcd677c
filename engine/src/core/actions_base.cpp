#include "engine/actions.h"
#include "engine/node.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _done = false;
}

void FiniteTimeAction::advanceTo(double elapsed) {
    update(_duration > 0 ? float(elapsed * _inverseDuration) : 1.0f);
}

void FiniteTimeAction::update(float) {}

void FiniteTimeAction::step(float dt) {
    if (_done) {
        return;
    }
    _elapsed += double(dt);
    if (_elapsed + kActionTimeEpsilon >= _duration) {
        _done = true;
        advanceTo(_duration);
    } else {
        advanceTo(_elapsed);
    }
}

}  // namespace engine
