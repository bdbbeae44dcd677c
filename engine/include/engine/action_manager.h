#pragma once

// ActionManager: owns the running actions and advances them once per frame
// (the stage's scheduler calls update as its last per-frame update).
//
// Order: actions advance in the order they were started. An action started
// while update runs (from another action's Call) takes its first step in the
// next frame; actions started earlier in the frame (input, timers) step in
// this frame. Actions of a node that is not running or is paused are skipped
// (their time does not pass). Stopping or removing actions during update is
// safe. Steady state allocates nothing. Main thread only.
//
// Cost: an action made of the engine's parts is stepped as its flat tween
// records (actions.h), at most one direct call per action and frame. A frame
// that stays inside a running move or delay (nothing ends or starts) reads
// only the manager's own copy of the way down to it, one cache line in an
// array walked in order, and the node. Finding and stopping a node's
// actions costs in proportion to that node's actions alone (each node links
// its own), so tearing down a screen is linear in its actions. Stopped actions are released at once (outside
// update); their slots are closed up all at once when a quarter of the list is dead.

#include <cstddef>
#include <vector>

#include "engine/actions.h"
#include "engine/ref.h"

namespace engine {

class Node;
struct SteadyPath;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (both non-null) and keeps a reference.
    // Refuses (false, logged) an action that already runs on a node.
    bool addAction(RefPtr<Action> action, Node* target);
    // Stops and drops actions. Their stop() runs at once.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // All live actions.
    size_t size() const { return _live; }
    // Room for `more` actions than run now, so that starting them allocates
    // nothing (a reveal that starts one as each cell's turn comes).
    void reserve(size_t more);

    // Advances every action of running, unpaused nodes by dt; stops and drops
    // the ones that finished.
    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;  // null once dead
        Node* target = nullptr;
        TweenProgram* flat = nullptr;  // the action's tween records, stepped directly
        bool dead = false;
    };
    static void link(Action* action, Node* target);
    static void unlink(Action* action, Node* target);
    void markDead(Entry& entry);
    // After removals: releases what was stopped unless update is walking
    // the list, and closes up the slots once dead ones are a quarter.
    void finishRemoval();
    void compactIfSparse();
    void compact();

    // Refreshes _paths[slot] from its entry's program after the program stepped.
    void copyPath(size_t slot);

    std::vector<Entry> _entries;
    // Beside each entry: a copy of its program's path while that is simple
    // (a move or a delay below one level; stepped here, the program's time
    // taken back before the program's own next step), else one that never
    // holds.
    std::vector<SteadyPath> _paths;
    // Stopped actions not yet released: update may be stepping one of them.
    std::vector<RefPtr<Action>> _graveyard;
    size_t _live = 0;
    size_t _dead = 0;
    bool _updating = false;
};

}  // namespace engine
