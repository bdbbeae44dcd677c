#include "engine/actions.h"
#include "engine/node.h"

namespace engine {

void InstantAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _executed = false;
}

void InstantAction::advanceTo(double) {
    if (!_executed && _target) {
        _executed = true;
        execute();
    }
}

void Call::execute() {
    if (_function) {
        _function();
    }
}

void Hide::execute() {
    _target->setVisible(false);
}

void Show::execute() {
    _target->setVisible(true);
}

void RemoveSelf::execute() {
    _target->removeFromParentAndCleanup(true);
}

}  // namespace engine
