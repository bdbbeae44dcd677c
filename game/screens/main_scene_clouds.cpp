// The main menu's clouds: the ground cloud along the bottom and the clouds
// that drift across the sky at random depths.

#include "engine/actions.h"
#include "engine/sprite.h"
#include "screens/main_scene.h"

namespace {

constexpr int kGroundZ = -98;
constexpr float kGroundRise = 240.0f;
constexpr float kGroundSeconds = 0.5f;
constexpr int kDriftingClouds = 5;
// The drifting clouds cross at heights from here to the top.
constexpr float kLowest = 50.0f;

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
    *_cloudBand = {kLowest, _vsize.height};
    ::cloudFlow(cloud, _cloudBand);
}

void MainScene::layoutClouds() {
    moveCloudBand(*this, *_cloudBand, {kLowest, _vsize.height});
}
