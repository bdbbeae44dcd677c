#pragma once

// A frame animation: sprite frames shown one after another (see Animate in
// actions.h). Caches store these by name.

#include <vector>

#include "engine/ref.h"
#include "engine/sprite_frame.h"

namespace engine {

class Animation : public Ref {
public:
    // `delayPerUnit`: seconds each frame stays on screen.
    static RefPtr<Animation> create(std::vector<RefPtr<SpriteFrame>> frames = {}, float delayPerUnit = 0);

    void addSpriteFrame(RefPtr<SpriteFrame> frame) { _frames.push_back(std::move(frame)); }
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return _frames; }

    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    // Frames times delay per unit.
    float getDuration() const { return _delayPerUnit * float(_frames.size()); }

    // When set, the sprite gets back the frame it showed before the animation
    // once the animation ends or is stopped.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

    Animation() = default;

private:
    std::vector<RefPtr<SpriteFrame>> _frames;
    float _delayPerUnit = 0;
    bool _restoreOriginalFrame = false;
};

}  // namespace engine
