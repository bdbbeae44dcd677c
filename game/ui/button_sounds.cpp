/*
 * Walks a node tree and gives each button in it a click sound.
 */
#include "ui/button_sounds.h"

#include "engine/button.h"
#include "media/effects.h"
#include "ui/node_walk.h"

void ButtonSounds::addEffectToBtn(engine::Node* node) {
    NodeWalk::visitNode(node, [](engine::Node* each) {
        if (auto* button = dynamic_cast<engine::Button*>(each)) {
            button->setTouchHandler([](engine::Widget*, engine::TouchEventType type) {
                // Other touch events stay silent, so a press sounds once, on release.
                if (type == engine::TouchEventType::Ended) {
                    Effects::playEffect("sound/btn.mp3", false, 1.0f, 0.0f, 1.0f);
                }
            });
        }
    });
}
