#include "screens/drifting_cloud.h"

#include "engine/actions.h"
#include "engine/node.h"
#include "engine/random.h"

void cloudFlow(engine::Node* cloud, float lowY, float highY) {
    const float turn = engine::randomUnit();
    const float depth = engine::randomUnit();
    const float height = engine::randomUnit();
    cloud->setRotation(turn < 0.5f ? 0.0f : 180.0f);
    cloud->setLocalZOrder(int(depth * 80 - 97));
    cloud->setScale(0.5f + 0.7f * depth);
    cloud->setPosition(-150, lowY + height * (highY - lowY));
    const float rest = 1 + 4 * engine::randomUnit();
    cloud->runAction(engine::Sequence::create(
        engine::MoveBy::create(10 + (1 - depth) * 50, engine::Vec2(1100, 0)), engine::Delay::create(rest),
        engine::Call::create([cloud, lowY, highY] { cloudFlow(cloud, lowY, highY); })));
}
