/*
 * Lays a black sprite over a node's screen that fades away and removes itself.
 */
#include "ui/fades.h"

#include "engine/actions.h"
#include "engine/sprite.h"
#include "engine/stage.h"

namespace {

const char* const kFadeName = "transition_fade_in";
constexpr float kFadeSeconds = 0.3f;
constexpr float kAboveEverything = 10000.0f;

}  // namespace

void Fades::showTransition(engine::Node* node) {
    // A node not yet on a stage has no visible size to cover, so the call is dropped.
    if (!node || !node->getStage() || node->getChildByName(kFadeName)) {
        return;
    }
    const engine::Size size = node->getStage()->getVisibleSize();
    engine::RefPtr<engine::Sprite> fade = engine::Sprite::create();
    fade->setContentSize(size);
    fade->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    fade->setColor(engine::Color3B::BLACK);
    // The screen's centre in the node's own coordinates, so a node that is not at the origin is
    // still covered.
    fade->setPosition(node->convertToNodeSpace(engine::Vec2(size.width / 2, size.height / 2)));
    fade->setGlobalZOrder(kAboveEverything);
    fade->runAction(
        engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::RemoveSelf::create()));
    node->addChild(fade, 0, kFadeName);
}
