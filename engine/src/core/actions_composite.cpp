/*
 * Builds the container actions: members one after another, members side by side, a counted repeat
 * and an endless one. Each create() drops or refuses null members, the constructor derives the
 * duration from them, and describe() writes the container's record, then the members, then closes
 * it. Constructors call flat() once the members are stored, because describe() reads them.
 */
#include <algorithm>

#include "engine/actions.h"
#include "engine/log.h"

#include "tween_program.h"

namespace engine {
namespace {

std::vector<RefPtr<FiniteTimeAction>> withoutNulls(std::vector<RefPtr<FiniteTimeAction>> actions,
                                                   const char* what) {
    // Counted first, so that a list without nulls is passed on untouched and nothing is logged.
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

// The base is initialised before _actions, so the durations are summed while the parameter still
// holds the list; only then is it moved.
Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions)
    : FiniteTimeAction(sumOfDurations(actions)), _actions(std::move(actions)) {
    flat();  // now, so that running a prepared sequence allocates nothing
}

bool Sequence::describe(TweenBuilder& program) {
    // Noted before add(), so that close() gets the position of the container's own record and not
    // of a member's.
    const size_t at = program.size();
    program.add(TweenKind::Sequence, getExactDuration());
    // Each member starts where the one before ends: durations 1, 2 and 0.5 give starts 0, 1 and 3
    // within a total of 3.5.
    double start = 0;
    for (const auto& action : _actions) {
        program.addMember(*action, start);
        start += action->getExactDuration();
    }
    program.close(at);
    return true;
}

// ---- Spawn -------------------------------------------------------------------------------------

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    return makeRef<Spawn>(withoutNulls(std::move(actions), "Spawn"));
}

// Members run together, so the longest sets the length: 1, 2 and 0.5 give 2. Unlike in a sequence,
// they are added without a start time.
Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions)
    : FiniteTimeAction(longestDuration(actions)), _actions(std::move(actions)) {
    flat();
}

bool Spawn::describe(TweenBuilder& program) {
    const size_t at = program.size();
    program.add(TweenKind::Spawn, getExactDuration());
    for (const auto& action : _actions) {
        program.addMember(*action);
    }
    program.close(at);
    return true;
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
    : FiniteTimeAction(action->getExactDuration() * times), _inner(std::move(action)), _times(times) {
    flat();
}

bool Repeat::describe(TweenBuilder& program) {
    const size_t at = program.size();
    // The count is written at once, so the reference add() returned is not held while members are
    // added.
    program.add(TweenKind::Repeat, getExactDuration()).part.times = _times;
    program.addMember(*_inner);
    program.close(at);
    return true;
}

// ---- RepeatForever -------------------------------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(RefPtr<FiniteTimeAction> action) {
    if (!action) {
        log("RepeatForever: null action");
        return nullptr;
    }
    return makeRef<RepeatForever>(std::move(action));
}

RepeatForever::RepeatForever(RefPtr<FiniteTimeAction> action) : _inner(std::move(action)) {
    flat();
}

bool RepeatForever::describe(TweenBuilder& program) {
    const size_t at = program.size();
    program.add(TweenKind::RepeatForever, 0);
    program.addMember(*_inner);
    program.close(at);
    return true;
}

// The program can be used without a null test here and below, since describe() returns true
// whatever the inner action is.
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    flat()->start(target);
}

void RepeatForever::step(float dt) {
    flat()->step(dt);
}

void RepeatForever::stop() {
    flat()->stop();
    Action::stop();
}

}  // namespace engine
