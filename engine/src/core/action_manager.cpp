#include "engine/action_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/node.h"

#include "deferred_removal.h"
#include "tween_program.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    for (Entry& entry : _entries) {
        if (!entry.dead) {
            entry.action->stop();
        }
    }
}

void ActionManager::link(Action* action, Node* target) {
    action->_previousOnTarget = target->_lastAction;
    action->_nextOnTarget = nullptr;
    if (target->_lastAction) {
        target->_lastAction->_nextOnTarget = action;
    } else {
        target->_firstAction = action;
    }
    target->_lastAction = action;
}

void ActionManager::unlink(Action* action, Node* target) {
    Action* previous = action->_previousOnTarget;
    Action* next = action->_nextOnTarget;
    (previous ? previous->_nextOnTarget : target->_firstAction) = next;
    (next ? next->_previousOnTarget : target->_lastAction) = previous;
    action->_previousOnTarget = action->_nextOnTarget = nullptr;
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
    action->_slot = _entries.size();
    link(action.get(), target);
    TweenProgram* flat = action->_program.get();
    _entries.push_back(Entry{std::move(action), target, flat, false});
    _paths.emplace_back();  // a program just started takes the full walk first
    // Every action the graveyard holds is an entry's, so room for as many as
    // the entries have keeps a frame where many end (a reveal) from growing it.
    if (_graveyard.capacity() < _entries.capacity()) {
        _graveyard.reserve(_entries.capacity());
    }
    return true;
}

void ActionManager::reserve(size_t more) {
    // Dead slots wait until they are a quarter of the list (a third of the
    // live ones), and those that end within a frame until its end.
    const size_t live = _live + more;
    const size_t slots = std::max(_entries.size(), live + live / 3 + 1) + more;
    _entries.reserve(slots);
    _paths.reserve(slots);
    _graveyard.reserve(slots);
}

void ActionManager::copyPath(size_t slot) {
    const TweenProgram* flat = _entries[slot].flat;
    if (const SteadyPath* path = flat ? flat->simplePath() : nullptr) {
        _paths[slot] = *path;
    } else {
        _paths[slot].limit = -HUGE_VAL;
    }
}

void ActionManager::markDead(Entry& entry) {
    entry.dead = true;
    _paths[entry.action->_slot].limit = -HUGE_VAL;
    --entry.target->_actionCount;
    --_live;
    ++_dead;
    unlink(entry.action.get(), entry.target);
    // Moved out before stop(): stop() may call back into the manager and
    // grow the list, which would move this entry.
    Action* action = entry.action.get();
    _graveyard.push_back(std::move(entry.action));
    action->stop();
}

void ActionManager::finishRemoval() {
    if (_updating) {
        return;
    }
    compactIfSparse();
    emptyGraveyard(_graveyard);
}

void ActionManager::removeAction(Action* action) {
    if (action && action->_slot < _entries.size()) {
        Entry& entry = _entries[action->_slot];
        if (entry.action.get() == action) {
            markDead(entry);
        }
    }
    finishRemoval();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Action* a = target->_firstAction; a; a = a->_nextOnTarget) {
        if (a->getTag() == tag) {
            markDead(_entries[a->_slot]);
            break;
        }
    }
    finishRemoval();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // stop() of one action may start or stop others; take the first each time.
    while (Action* first = target->_firstAction) {
        markDead(_entries[first->_slot]);
    }
    finishRemoval();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (Action* a = target->_firstAction; a; a = a->_nextOnTarget) {
        if (a->getTag() == tag) {
            return a;
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return target->_actionCount;
}

namespace {

constexpr size_t kProgramsAhead = 8;

}  // namespace

void ActionManager::update(float dt) {
    _updating = true;
    const double seconds = dt;
    const bool forward = dt >= 0;  // the steady step's condition
    // Actions added while this loop runs start next frame.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        {
            SteadyPath& path = _paths[i];
            const double elapsed = path.elapsed + seconds;
            if (forward && elapsed < path.limit) {
                const Node* target = path.target;
                if (target->_running && !target->_paused) {
                    path.stepTo(elapsed);
                }
                continue;  // nothing ended
            }
        }
        // The programs lie apart from the list: ask for the one a few
        // entries on now, so that it is in cache when its turn comes (a
        // prefetch never faults, even for a dead entry's).
        if (i + kProgramsAhead < count) {
            __builtin_prefetch(_entries[i + kProgramsAhead].flat);
        }
        const Entry& entry = _entries[i];
        if (entry.dead) {
            continue;
        }
        const Node* target = entry.target;
        if (!target->_running || target->_paused) {
            continue;
        }
        // The raw pointers stay valid: a stopped action waits in the
        // graveyard until this loop is over.
        bool done;
        if (TweenProgram* flat = entry.flat) {
            if (_paths[i].limit > -HUGE_VAL) {
                flat->catchUp(_paths[i]);
            }
            flat->step(dt);
            done = flat->done();
            if (!_entries[i].dead) {
                copyPath(i);
            }
        } else {
            Action* action = entry.action.get();
            action->step(dt);
            done = action->isDone();
        }
        if (done && !_entries[i].dead) {
            markDead(_entries[i]);
        }
    }
    _updating = false;
    compactIfSparse();
    emptyGraveyard(_graveyard);
}

void ActionManager::compactIfSparse() {
    // A quarter dead: each closing-up moves a few entries per dead one, and
    // the step skips few (actions end every frame in a reveal or a flood).
    if (_dead * 4 > _entries.size()) {
        compact();
    }
}

void ActionManager::compact() {
    size_t kept = 0;
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].dead) {
            continue;
        }
        if (kept != i) {
            _entries[kept] = std::move(_entries[i]);
            _paths[kept] = _paths[i];
        }
        _entries[kept].action->_slot = kept;
        ++kept;
    }
    _entries.resize(kept);
    _paths.resize(kept);
    _dead = 0;
}

}  // namespace engine
