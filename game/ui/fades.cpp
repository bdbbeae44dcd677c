/*
 * Lays a black sprite over the screen and fades it out, using the child's name as the sign that a
 * fade is running.
 */
#include "ui/fades.h"

#include "engine/actions.h"
#include "engine/sprite.h"
#include "engine/stage.h"

namespace {

const char* const kFadeName = "transition_fade_in";
constexpr float kFadeSeconds = 0.3f;
constexpr float kAboveEverything = 10000.0f;

// `fade`, a child of `node`, over the whole visible area.
void cover(const engine::Node& node, engine::Sprite& fade) {
    // The node must be on a stage, as its visible size is read from there.
    const engine::Size size = node.getStage()->getVisibleSize();
    fade.setContentSize(size);
    fade.setTextureRect(engine::Rect(0, 0, size.width, size.height));
    // The screen's centre is taken into the node's space, so the sprite covers the screen even
    // when the node is moved or scaled.
    fade.setPosition(node.convertToNodeSpace(engine::Vec2(size.width / 2, size.height / 2)));
}

}  // namespace

void Fades::showTransition(engine::Node* node) {
    if (!node || !node->getStage() || node->getChildByName(kFadeName)) {
        return;
    }
    engine::RefPtr<engine::Sprite> fade = engine::Sprite::create();
    cover(*node, *fade);
    fade->setColor(engine::Color3B::BLACK);
    fade->setGlobalZOrder(kAboveEverything);
    // Once removed, the sprite is no longer found by name, and a new fade can start.
    fade->runAction(
        engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::RemoveSelf::create()));
    node->addChild(fade, 0, kFadeName);
}

void Fades::fitTransition(engine::Node* node) {
    if (auto* fade = node ? node->getChildByName<engine::Sprite>(kFadeName) : nullptr) {
        cover(*node, *fade);
    }
}
