/*
 * Creates an animation from its frames and delay, moving the list in; an empty list is accepted.
 */
#include "engine/animation.h"

namespace engine {

RefPtr<Animation> Animation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit) {
    RefPtr<Animation> animation = makeRef<Animation>();
    animation->_frames = std::move(frames);
    animation->_delayPerUnit = delayPerUnit;
    return animation;
}

}  // namespace engine
