#include "engine/action_manager.h"

#include "engine/log.h"
#include "engine/node.h"

#include "deferred_removal.h"

namespace engine {

ActionManager::~ActionManager() {
    for (Entry& entry : _entries) {
        if (!entry.dead) {
            entry.action->stop();
        }
    }
}

bool ActionManager::addAction(RefPtr<Action> action, Node* target) {
    if (!action || !target) {
        log("ActionManager: null action or target ignored");
        return false;
    }
    if (action->getTarget()) {
        log("ActionManager: the action already runs on a node; make a new one");
        return false;
    }
    action->startWithTarget(target);
    ++target->_actionCount;
    ++_live;
    _entries.push_back(Entry{std::move(action), target, false});
    return true;
}

void ActionManager::markDead(Entry& entry) {
    entry.dead = true;
    --entry.target->_actionCount;
    --_live;
    // Stop after the bookkeeping: stop() may call back into the manager.
    entry.action->stop();
    _needsCompaction = true;
}

void ActionManager::removeAction(Action* action) {
    for (Entry& entry : _entries) {
        if (!entry.dead && entry.action.get() == action) {
            markDead(entry);
            break;
        }
    }
    if (!_updating) {
        compact();
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Entry& entry : _entries) {
        if (!entry.dead && entry.target == target && entry.action->getTag() == tag) {
            markDead(entry);
            break;
        }
    }
    if (!_updating) {
        compact();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Index loop: stop() of one action may start or stop others.
    for (size_t i = 0; i < _entries.size() && target->_actionCount > 0; ++i) {
        if (!_entries[i].dead && _entries[i].target == target) {
            markDead(_entries[i]);
        }
    }
    if (!_updating) {
        compact();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& entry : _entries) {
        if (!entry.dead && entry.target == target && entry.action->getTag() == tag) {
            return entry.action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return target->_actionCount;
}

void ActionManager::update(float dt) {
    _updating = true;
    // Actions added while this loop runs start next frame.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (_entries[i].dead) {
            continue;
        }
        Node* target = _entries[i].target;
        if (!target->_running || target->_paused) {
            continue;
        }
        // The raw pointer stays valid: a stopped entry keeps its reference
        // until compaction, after this loop.
        Action* action = _entries[i].action.get();
        action->step(dt);
        if (!_entries[i].dead && action->isDone()) {
            markDead(_entries[i]);
        }
    }
    _updating = false;
    compact();
}

void ActionManager::compact() {
    if (!_needsCompaction) {
        return;
    }
    _needsCompaction = false;
    sweepDead(
        _entries, _graveyard, [](const Entry& e) { return e.dead; },
        [](Entry& e) { return std::move(e.action); });
    emptyGraveyard(_graveyard);
}

}  // namespace engine
