/*
 * Builds one sequence of an optional delay, random moves around the starting position and a final
 * move back, then runs it on the node.
 */
#include "media/shaking.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/actions.h"
#include "engine/node.h"

namespace {

// A random fraction from the process's lrand48 stream, mapped to -1 ... +1.
float randomSigned() {
    // lrand48 yields 0 to 2^31 - 1, so 0 maps to -1 and 2^30 to 0.
    return float(double(lrand48()) / 2147483648.0 * 2.0 - 1.0);
}

}  // namespace

void Shaking::shakeNode(engine::Node* node, float duration, float step, float delay, float startAmplitude,
                        float endAmplitude) {
    const engine::Vec2 origin = node->getPosition();
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> moves;
    if (delay > 0) {
        moves.push_back(engine::Delay::create(delay));
    }
    step = std::max(step, 0.016f);
    const float fraction = duration / step;
    // One step is kept for the return: duration 1 and step 0.25 give 3 random moves plus the move
    // back, 1 s in all. A duration under two steps leaves only the return.
    const int count = int(fraction - 1.0f);
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / float(count);
        const float amplitude = endAmplitude * t + startAmplitude * (1 - t);
        const float rx = randomSigned();
        const float ry = randomSigned();
        moves.push_back(engine::MoveTo::create(step, origin + engine::Vec2(amplitude * rx, amplitude * ry)));
    }
    moves.push_back(engine::MoveTo::create(step, origin));
    node->runAction(engine::Sequence::create(std::move(moves)));
}
