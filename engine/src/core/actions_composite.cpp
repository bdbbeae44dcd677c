#include <algorithm>

#include "engine/actions.h"
#include "engine/log.h"
#include "engine/node.h"

namespace engine {
namespace {

std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> actions,
                                                   const char* what) {
    const auto nulls = std::count(actions.begin(), actions.end(), nullptr);
    if (nulls > 0) {
        logf("%s: %zu null action(s) skipped", what, size_t(nulls));
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    }
    return actions;
}

double sumOfDurations(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    double total = 0;
    for (const auto& a : actions) {
        total += a->getExactDuration();
    }
    return total;
}

double longestDuration(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    double longest = 0;
    for (const auto& a : actions) {
        longest = std::max(longest, a->getExactDuration());
    }
    return longest;
}

}  // namespace

// ---- Sequence --------------------------------------------------------------------------------

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    return makeRef<Sequence>(withoutNulls(std::move(actions), "Sequence"));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions)
    : FiniteTimeAction(sumOfDurations(actions)), _actions(std::move(actions)) {
    double start = 0;
    for (const auto& a : _actions) {
        _starts.push_back(start);
        start += a->getExactDuration();
    }
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::advanceTo(double elapsed) {
    while (_current < _actions.size() && _target) {
        FiniteTimeAction* action = _actions[_current].get();
        if (!_currentStarted) {
            _currentStarted = true;
            action->startWithTarget(_target);
        }
        const double local = elapsed - _starts[_current];
        const double duration = action->getExactDuration();
        if (local + kActionTimeEpsilon < duration) {
            action->advanceTo(std::max(local, 0.0));
            return;
        }
        // Finished: apply its end state, then hand the rest of the time on.
        action->advanceTo(duration);
        if (!_target) {
            return;  // the action stopped us (for example by removing the node)
        }
        action->stop();
        ++_current;
        _currentStarted = false;
    }
}

void Sequence::stop() {
    if (_current < _actions.size() && _currentStarted) {
        _actions[_current]->stop();
    }
    _current = _actions.size();
    FiniteTimeAction::stop();
}

// ---- Spawn -------------------------------------------------------------------------------------

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    return makeRef<Spawn>(withoutNulls(std::move(actions), "Spawn"));
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions)
    : FiniteTimeAction(longestDuration(actions)),
      _actions(std::move(actions)),
      _finished(_actions.size(), 0) {}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    std::fill(_finished.begin(), _finished.end(), uint8_t(0));
    for (auto& action : _actions) {
        action->startWithTarget(target);
    }
}

void Spawn::advanceTo(double elapsed) {
    for (size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i]) {
            continue;
        }
        FiniteTimeAction* action = _actions[i].get();
        const double duration = action->getExactDuration();
        if (elapsed + kActionTimeEpsilon < duration) {
            action->advanceTo(std::max(elapsed, 0.0));
            continue;
        }
        _finished[i] = 1;
        action->advanceTo(duration);
        if (_target) {
            action->stop();
        }
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i]) {
            _finished[i] = 1;
            _actions[i]->stop();
        }
    }
    FiniteTimeAction::stop();
}

// ---- Repeat ------------------------------------------------------------------------------------

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned times) {
    if (!action) {
        log("Repeat: null action");
        return nullptr;
    }
    return makeRef<Repeat>(std::move(action), times);
}

Repeat::Repeat(RefPtr<FiniteTimeAction> action, unsigned times)
    : FiniteTimeAction(action->getExactDuration() * times), _inner(std::move(action)), _times(times) {}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _iteration = 0;
    if (_times > 0) {
        _inner->startWithTarget(target);
    }
}

void Repeat::advanceTo(double elapsed) {
    const double one = _inner->getExactDuration();
    while (_iteration < _times && _target) {
        const double local = elapsed - one * _iteration;
        if (local + kActionTimeEpsilon < one) {
            _inner->advanceTo(std::max(local, 0.0));
            return;
        }
        _inner->advanceTo(one);
        if (!_target) {
            return;
        }
        _inner->stop();
        if (++_iteration < _times) {
            _inner->startWithTarget(_target);
        }
    }
}

void Repeat::stop() {
    if (_iteration < _times) {
        _iteration = _times;
        _inner->stop();
    }
    FiniteTimeAction::stop();
}

// ---- RepeatForever -------------------------------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(RefPtr<FiniteTimeAction> action) {
    if (!action) {
        log("RepeatForever: null action");
        return nullptr;
    }
    return makeRef<RepeatForever>(std::move(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    if (!_target) {
        return;
    }
    const double one = _inner->getExactDuration();
    _elapsed += double(dt);
    if (one <= kActionTimeEpsilon) {
        // A run takes no time: once per frame, not in an endless loop.
        _inner->advanceTo(one);
        if (_target) {
            _inner->stop();
            _inner->startWithTarget(_target);
        }
        _elapsed = 0;
        return;
    }
    while (_target && _elapsed + kActionTimeEpsilon >= one) {
        _inner->advanceTo(one);
        if (!_target) {
            return;
        }
        _inner->stop();
        _elapsed -= one;
        _inner->startWithTarget(_target);
    }
    if (_target) {
        _inner->advanceTo(std::max(_elapsed, 0.0));
    }
}

void RepeatForever::stop() {
    if (_target) {
        _inner->stop();
    }
    Action::stop();
}

}  // namespace engine
