// The main menu's clouds: the ground cloud along the bottom and the clouds
// that drift across the sky at random depths.

#include "engine/actions.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "screens/main_scene.h"

namespace {

constexpr int kGroundZ = -98;
constexpr float kGroundRise = 240.0f;
constexpr float kGroundSeconds = 0.5f;
constexpr int kDriftingClouds = 5;
// Depth a in [0, 1): z from -97 to -17, scale from 0.5 to 1.2, crossing time
// from 60 s down to 10 s, so nearer clouds are larger and faster.
constexpr float kNearestZ = 80.0f;
constexpr float kFarthestZ = -97.0f;
constexpr float kSmallestScale = 0.5f;
constexpr float kScaleRange = 0.7f;
constexpr float kFastestCrossing = 10.0f;
constexpr float kCrossingRange = 50.0f;
constexpr float kStartX = -150.0f;
constexpr float kCrossing = 1100.0f;
constexpr float kLowest = 50.0f;
// Pause between two crossings: 1 to 5 s.
constexpr float kShortestPause = 1.0f;
constexpr float kPauseRange = 4.0f;

}  // namespace

void MainScene::createCloud() {
    if (_cloudsCreated) {
        return;
    }
    if (engine::RefPtr<engine::Sprite> ground =
            engine::Sprite::createWithSpriteFrameName("kelv1_main_cloud0_0.png")) {
        ground->setAnchorPoint(engine::Vec2(0, 0));
        ground->setPosition(convertToNodeSpace(engine::Vec2(0, -kGroundRise)));
        ground->runAction(engine::MoveTo::create(kGroundSeconds, convertToNodeSpace(engine::Vec2(0, 0))));
        addChild(ground, kGroundZ);
    }
    for (int i = 0; i < kDriftingClouds; ++i) {
        createAFlowCloud();
    }
    _cloudsCreated = true;
}

void MainScene::createAFlowCloud() {
    engine::RefPtr<engine::Sprite> cloud =
        engine::Sprite::createWithSpriteFrameName("kelv1_main_cloud1_0.png");
    if (!cloud) {
        return;
    }
    engine::Node* raw = cloud.get();
    addChild(cloud);
    cloudFlow(raw);
}

void MainScene::cloudFlow(engine::Node* cloud) {
    const float flip = engine::randomUnit();
    const float depth = engine::randomUnit();
    const float height = engine::randomUnit();
    cloud->setRotation(flip < 0.5f ? 0.0f : 180.0f);
    cloud->setLocalZOrder(int(depth * kNearestZ + kFarthestZ));
    cloud->setScale(kSmallestScale + kScaleRange * depth);
    cloud->setPosition(kStartX, kLowest + height * (_vsize.height - kLowest));
    cloud->runAction(engine::Sequence::create(
        engine::MoveBy::create(kFastestCrossing + (1 - depth) * kCrossingRange, engine::Vec2(kCrossing, 0)),
        engine::Delay::create(kShortestPause + kPauseRange * engine::randomUnit()),
        engine::Call::create([this, cloud] { cloudFlow(cloud); })));
}
