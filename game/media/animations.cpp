/*
 * Builds frame animations from numbered sprite frames and shares them through the engine's
 * animation cache. A lookup by name comes first, so the format, range and duration matter only on
 * the call that builds the animation.
 */
#include "media/animations.h"

#include <cstdio>

#include "engine/animation_cache.h"
#include "engine/frame_cache.h"

namespace {

engine::SpriteFrame* frameNumbered(const char* format, int index) {
    char name[256];
    std::snprintf(name, sizeof name, format, index);
    return engine::FrameCache::shared().getSpriteFrameByName(name);
}

}  // namespace

engine::RefPtr<engine::Animation> Animations::getOrCreateAnimation(const char* name, const char* format,
                                                                   int first, int last, float duration) {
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
    while (frame) {
        animation->addSpriteFrame(frame);
        frame = frameNumbered(format, ++index);
    }
    // Guards the division below. Nothing is cached on this path, so a later call under the same
    // name searches again.
    if (animation->getFrames().empty()) {
        return nullptr;
    }
    animation->setRestoreOriginalFrame(true);
    // duration is for the whole run, shared equally: 0.6 seconds over 6 found frames gives 0.1
    // each.
    animation->setDelayPerUnit(duration / float(animation->getFrames().size()));
    engine::AnimationCache::shared().addAnimation(animation, name);
    return animation;
}
