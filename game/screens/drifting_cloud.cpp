/*
 * Moves each cloud from one scheduled callback whose Crossing lives inside the lambda, so each
 * cloud carries its own timing. The clouds share the band through a shared pointer, so
 * moveCloudBand() steers later crossings with a single write.
 */
#include "screens/drifting_cloud.h"

#include <algorithm>
#include <utility>

#include "engine/node.h"
#include "engine/random.h"

namespace {

constexpr float kStartX = -150;
constexpr float kCrossing = 1100;

constexpr const char* kDriftKey = "cloudFlow";

struct Crossing {
    std::shared_ptr<const CloudBand> band;
    float elapsed = 0;
    float duration = 0;  // of the move
    float rest = 0;      // after it

    void start(engine::Node& cloud) {
        const float turn = engine::randomUnit();
        const float depth = engine::randomUnit();
        const float height = engine::randomUnit();
        cloud.setRotation(turn < 0.5f ? 0.0f : 180.0f);
        // One draw sets order, size and speed together: depth 0.5 gives z -57, scale 0.85 and a 35
        // s crossing.
        cloud.setLocalZOrder(int(depth * 80 - 97));
        cloud.setScale(0.5f + 0.7f * depth);
        cloud.setPosition(kStartX, band->lowY + height * (band->highY - band->lowY));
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
        // The clamp holds the cloud at x = 950 during its rest.
        cloud.setPositionX(kStartX + kCrossing * std::min(1.0f, elapsed / duration));
    }
};

}  // namespace

void cloudFlow(engine::Node* cloud, std::shared_ptr<const CloudBand> band) {
    Crossing crossing;
    crossing.band = std::move(band);
    crossing.start(*cloud);
    cloud->schedule([cloud, crossing](float dt) mutable { crossing.step(*cloud, dt); }, kDriftKey);
}

void moveCloudBand(engine::Node& parent, CloudBand& band, CloudBand to) {
    const float from = band.highY - band.lowY;
    for (const engine::RefPtr<engine::Node>& child : parent.getChildren()) {
        // Passes over children that do not drift, and a band of no height, which would divide by
        // zero. A cloud at 550 in 50 ... 1050 lands at 450 in 50 ... 850.
        if (child->isScheduled(kDriftKey) && from > 0) {
            const float place = (child->getPositionY() - band.lowY) / from;
            child->setPositionY(to.lowY + place * (to.highY - to.lowY));
        }
    }
    band = to;
}
