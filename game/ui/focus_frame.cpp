/*
 * Makes a node with four coloured bars and lays them around a rectangle; create leaves the bars
 * unplaced, so fit must follow before the frame shows properly.
 */
#include "ui/focus_frame.h"

#include "engine/sprite.h"

namespace {

constexpr float kBarWidth = 6;
constexpr float kMargin = 4;
const engine::Color3B kColour(255, 196, 32);

}  // namespace

engine::RefPtr<engine::Node> FocusFrame::create() {
    engine::RefPtr<engine::Node> frame = engine::Node::create();
    for (int side = 0; side < 4; ++side) {
        engine::RefPtr<engine::Sprite> bar = engine::Sprite::create();
        bar->setColor(kColour);
        bar->setAnchorPoint(engine::Vec2(0, 0));
        frame->addChild(std::move(bar));
    }
    return frame;
}

// For a size of 100 by 40 the bars start at -10, -10 and span 120 by 60, which leaves a gap of 4
// around the rectangle. The bars overlap at the corners, so none is left open.
void FocusFrame::fit(engine::Node* frame, const engine::Size& size) {
    const float left = -kMargin - kBarWidth;
    const float bottom = left;
    const float width = size.width + 2 * (kMargin + kBarWidth);
    const float height = size.height + 2 * (kMargin + kBarWidth);
    const engine::Rect bars[] = {{left, bottom, width, kBarWidth},
                                 {left, bottom + height - kBarWidth, width, kBarWidth},
                                 {left, bottom, kBarWidth, height},
                                 {left + width - kBarWidth, bottom, kBarWidth, height}};
    for (size_t i = 0; i < 4; ++i) {
        // The cast relies on the frame's first four children being the sprites that create added.
        auto* bar = static_cast<engine::Sprite*>(frame->getChildren()[i].get());
        bar->setTextureRect(engine::Rect(0, 0, bars[i].size.width, bars[i].size.height));
        bar->setPosition(bars[i].origin);
    }
}
