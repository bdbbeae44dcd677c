// Config's media side: sound effects, frame animations and shaking.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/animation_cache.h"
#include "engine/audio.h"
#include "engine/detached.h"
#include "engine/frame_cache.h"
#include "engine/node.h"
#include "records/config.h"

namespace {

// A random fraction from the process's lrand48 stream, mapped to -1 ... +1.
float randomSigned() {
    // lrand48 yields 0 to 2^31 - 1, so the division gives a fraction from 0 to just under 1. A
    // draw of 1073741824 gives 0.5 and therefore 0.
    return float(double(lrand48()) / 2147483648.0 * 2.0 - 1.0);
}

// Fills the index into the format and looks the frame up; a name longer than 255 characters is
// cut. The callers take a null result as a missing frame.
engine::SpriteFrame* frameNumbered(const char* format, int index) {
    char name[256];
    std::snprintf(name, sizeof name, format, index);
    return engine::FrameCache::shared().getSpriteFrameByName(name);
}

}  // namespace

void Config::playEffect(const char* name, bool loop, float pitch, float pan, float gain) {
    // Read here and not in the worker, because the settings belong to the main thread.
    if (!gameSaveData.effectsOn) {
        return;
    }
    // The worker owns a copy of the name, so callers need not keep theirs.
    engine::runDetached([path = std::string(name), loop, pitch, pan, gain] {
        engine::Audio::shared().playEffect(path, loop, pitch, pan, gain);
    });
}

engine::RefPtr<engine::Animation> Config::getOrCreateAnimation(const char* name, const char* format,
                                                               int first, int last, float duration) {
    // The name alone decides a hit: format, range and duration are ignored once an animation is
    // cached under it.
    if (engine::Animation* cached = engine::AnimationCache::shared().getAnimation(name)) {
        return cached;
    }
    engine::RefPtr<engine::Animation> animation = engine::Animation::create();
    int index = first;
    engine::SpriteFrame* frame = frameNumbered(format, index);
    // Missing leading frames are skipped up to `last`; after the first frame
    // found, the animation ends at the first gap.
    while (!frame && index <= last) {
        frame = frameNumbered(format, ++index);
    }
    // `last` does not limit this part: with frames 1 to 8 present and `last` 3, all eight are
    // taken.
    while (frame) {
        animation->addSpriteFrame(frame);
        frame = frameNumbered(format, ++index);
    }
    if (animation->getFrames().empty()) {
        return nullptr;
    }
    animation->setRestoreOriginalFrame(true);
    // Six frames over 0.6 s get 0.1 s each. The empty check above keeps the divisor above zero.
    animation->setDelayPerUnit(duration / float(animation->getFrames().size()));
    engine::AnimationCache::shared().addAnimation(animation, name);
    return animation;
}

void Config::shakeNode(engine::Node* node, float duration, float step, float delay, float startAmplitude,
                       float endAmplitude) {
    const engine::Vec2 origin = node->getPosition();
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> moves;
    if (delay > 0) {
        moves.push_back(engine::Delay::create(delay));
    }
    // The lower bound also keeps the division below away from a zero or negative step.
    step = std::max(step, 0.016f);
    const float fraction = duration / step;
    // One step is kept back for the closing move: duration 1 and step 0.25 give 3 random moves
    // plus the return, 1 s together. A duration shorter than a step leaves only the return.
    const int count = int(fraction - 1.0f);
    for (int i = 0; i < count; ++i) {
        // t starts at 0 and stops short of 1: three moves from amplitude 9 to 0 use 9, 6 and 3.
        const float t = float(i) / float(count);
        const float amplitude = endAmplitude * t + startAmplitude * (1 - t);
        // Separate statements fix which draw goes to x and which to y; inside one call's arguments
        // the order would be unspecified.
        const float rx = randomSigned();
        const float ry = randomSigned();
        moves.push_back(engine::MoveTo::create(step, origin + engine::Vec2(amplitude * rx, amplitude * ry)));
    }
    moves.push_back(engine::MoveTo::create(step, origin));
    node->runAction(engine::Sequence::create(std::move(moves)));
}
