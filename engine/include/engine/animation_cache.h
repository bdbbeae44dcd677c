#pragma once

// AnimationCache: frame animations stored by name, so that an animation built
// once from the atlases (see Animation in animation.h) is shared by every
// sprite that plays it. Main thread only.

#include <string>
#include <unordered_map>

#include "engine/animation.h"

namespace engine {

class AnimationCache {
public:
    AnimationCache() = default;
    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    // The process-wide cache the game uses.
    static AnimationCache& shared();

    // Stores (or replaces) the animation under `name`; a null one is ignored.
    void addAnimation(RefPtr<Animation> animation, const std::string& name);
    // The animation, or null.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();
    std::size_t animationCount() const { return _animations.size(); }

private:
    std::unordered_map<std::string, RefPtr<Animation>> _animations;
};

}  // namespace engine
