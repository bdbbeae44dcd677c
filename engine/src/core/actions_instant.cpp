/*
 * Describes the actions that take no time, each as a single record of zero duration; Call's record
 * also carries the action itself.
 */
#include "engine/actions.h"

#include "tween_program.h"

namespace engine {

bool Call::describe(TweenBuilder& program) {
    program.add(TweenKind::Call, 0, this);
    return true;
}

bool Hide::describe(TweenBuilder& program) {
    program.add(TweenKind::Hide, 0);
    return true;
}

bool Show::describe(TweenBuilder& program) {
    program.add(TweenKind::Show, 0);
    return true;
}

bool RemoveSelf::describe(TweenBuilder& program) {
    program.add(TweenKind::RemoveSelf, 0);
    return true;
}

}  // namespace engine
