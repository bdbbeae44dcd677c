#pragma once

#include <string>

#include "engine/sprite.h"

// A sprite that swings towards a target angle like a sign hanging from a
// nail: it is pulled towards the target with a constant strength, overshoots,
// loses speed to a constant friction and finally snaps onto the target. The
// main menu's title letters are RotateSprites.
//
// Angles are the node rotation in degrees, clockwise. The pull always points
// at the nearest angle a whole number of turns away from the target, so a
// sprite spun by several turns swings to the nearest equivalent angle and
// then shows the target angle itself.
//
// Each step advances a fixed time of the stage's animation interval x 1.236,
// not the measured frame time: a swing takes the same number of frames
// whatever the real frame rate (617 frames from 120 to 16.8 degrees).
// Main thread only.
class RotateSprite : public engine::Sprite {
public:
    static engine::RefPtr<RotateSprite> create() { return engine::createHelper<RotateSprite>(); }
    // Showing the named sprite frame; null (logged) when there is no such frame.
    static engine::RefPtr<RotateSprite> createWithSpriteFrameName(const std::string& frameName);

    // Starts (or restarts) a swing towards `angle` from the current rotation,
    // with the speed (angle - rotation) / 1.5 degrees per scaled second.
    void rotateTo(float angle);
    // Stops the swing where it is; a later rotateTo starts from there.
    void stopRotate();
    bool isRotating() const { return _rotating; }

    float getAngularSpeed() const { return _angularSpeed; }
    float getTargetAngle() const { return _targetAngle; }

    // One step of the swing (scheduled by rotateTo).
    void update(float dt) override;

private:
    float _angularSpeed = 0;  // degrees per scaled second; the sign is the direction
    float _targetAngle = 0;
    bool _rotating = false;  // the per-frame update is scheduled
};
