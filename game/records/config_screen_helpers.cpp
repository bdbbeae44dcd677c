// Config's helpers for screens: the fade-in, the click sound of buttons and
// the walk over a subtree.

#include "engine/actions.h"
#include "engine/button.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "records/config.h"

namespace {

const char* const kFadeName = "transition_fade_in";
constexpr float kFadeSeconds = 0.3f;
constexpr float kAboveEverything = 10000.0f;

}  // namespace

void Config::showTransition(engine::Node* node) {
    // The name lookup finds a fade still running, so a second call does not stack another black
    // layer.
    if (!node || !node->getStage() || node->getChildByName(kFadeName)) {
        return;
    }
    const engine::Size size = node->getStage()->getVisibleSize();
    engine::RefPtr<engine::Sprite> fade = engine::Sprite::create();
    fade->setContentSize(size);
    fade->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    fade->setColor(engine::Color3B::BLACK);
    // The screen centre is converted into the node's own space, so a moved or scaled node still
    // gets a centred fade.
    fade->setPosition(node->convertToNodeSpace(engine::Vec2(size.width / 2, size.height / 2)));
    fade->setGlobalZOrder(kAboveEverything);
    // RemoveSelf comes last: it ends the fade's life and frees the name, so a later call can fade
    // again.
    fade->runAction(
        engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::RemoveSelf::create()));
    node->addChild(fade, 0, kFadeName);
}

void Config::addEffectToBtn(engine::Node* node) {
    visitNode(node, [](engine::Node* each) {
        if (auto* button = dynamic_cast<engine::Button*>(each)) {
            // The handler captures nothing, so it keeps no button alive. playEffect checks the
            // effects switch at each touch, so changing the setting needs no new handlers.
            button->setTouchHandler([](engine::Widget*, engine::TouchEventType type) {
                if (type == engine::TouchEventType::Ended) {
                    playEffect("sound/btn.mp3", false, 1.0f, 0.0f, 1.0f);
                }
            });
        }
    });
}

void Config::visitNode(engine::Node* node, const std::function<void(engine::Node*)>& callback) {
    if (!node) {
        return;
    }
    // Runs before the child list is read, which is why children added here are visited. A callback
    // that removes the node it is given shifts its later siblings down, and the walk skips one.
    callback(node);
    // By index, so that children added by the callback cannot invalidate the walk.
    for (size_t i = 0; i < node->getChildren().size(); ++i) {
        visitNode(node->getChildren()[i].get(), callback);
    }
}
