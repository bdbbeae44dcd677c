/*
 * Drives a cloud from a small state that its own per-frame callback carries. start() draws a
 * crossing at random and puts the cloud at the left; step() adds up the time, derives x from it,
 * and calls start() again once move and rest are both over.
 */
#include "screens/drifting_cloud.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/random.h"

namespace {

constexpr float kStartX = -150;
constexpr float kCrossing = 1100;

struct Crossing {
    float lowY = 0, highY = 0;
    float elapsed = 0;
    float duration = 0;  // of the move
    float rest = 0;      // after it

    void start(engine::Node& cloud) {
        const float turn = engine::randomUnit();
        const float depth = engine::randomUnit();
        const float height = engine::randomUnit();
        cloud.setRotation(turn < 0.5f ? 0.0f : 180.0f);
        // Depth 0.5 gives z -57, scale 0.85 and a move of 35 s.
        cloud.setLocalZOrder(int(depth * 80 - 97));
        cloud.setScale(0.5f + 0.7f * depth);
        cloud.setPosition(kStartX, lowY + height * (highY - lowY));
        elapsed = 0;
        duration = 10 + (1 - depth) * 50;
        rest = 1 + 4 * engine::randomUnit();
    }
    void step(engine::Node& cloud, float dt) {
        elapsed += dt;
        if (elapsed >= duration + rest) {
            start(cloud);
            return;
        }
        // The cap holds the cloud at x 950 during the rest.
        cloud.setPositionX(kStartX + kCrossing * std::min(1.0f, elapsed / duration));
    }
};

}  // namespace

void cloudFlow(engine::Node* cloud, float lowY, float highY) {
    Crossing crossing;
    crossing.lowY = lowY;
    crossing.highY = highY;
    crossing.start(*cloud);
    cloud->schedule([cloud, crossing](float dt) mutable { crossing.step(*cloud, dt); }, "cloudFlow");
}
