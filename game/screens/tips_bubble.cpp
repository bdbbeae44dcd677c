/*
 * Builds a speech bubble as a nine-slice image with a label inside. The text is measured first and
 * narrowed if it would not fit, then the image is sized around it and put on the side of the point
 * with more room.
 */
#include "screens/tips_bubble.h"

#include <algorithm>

#include "engine/label.h"
#include "engine/stage.h"

namespace {

constexpr float kTipsZ = 5;
constexpr float kTextRoom = 160;  // kept free beside the point for the tail and margins
constexpr float kMinHeight = 108;

}  // namespace

engine::ImageView* createTips(engine::Node* node, const std::string& text, engine::Vec2 pos) {
    const float visibleWidth = engine::Stage::current()->getVisibleSize().width;
    const float worldX = node->convertToWorldSpace(pos).x;
    const bool rightHalf = worldX > visibleWidth / 2;

    engine::RefPtr<engine::Label> label = engine::Label::createWithSystemFont(text, "", 30);
    label->setName("lbl");
    label->setGlobalZOrder(kTipsZ);
    label->setTextColor(engine::Color4B(16, 16, 16, 255));
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    const float width = label->getContentSize().width;
    // Space left over beside the text. At visible width 1280, worldX 200 and text width 1000 it is
    // -80, so the label wraps at 920.
    const float room = rightHalf ? worldX - kTextRoom - width : visibleWidth - (worldX + kTextRoom + width);
    if (room < 0) {
        label->setWidth(room + width);
    }

    engine::RefPtr<engine::ImageView> bubble = engine::ImageView::create(
        rightHalf ? "kelv1_level_tips0_0.png" : "kelv1_level_tips1_0.png", engine::TextureSource::Frame);
    if (!bubble) {
        return nullptr;
    }
    bubble->setGlobalZOrder(kTipsZ);
    bubble->setCascadeOpacityEnabled(true);
    bubble->setScale9Enabled(true);
    bubble->setCapInsets(engine::Rect(50, 76, 8, 4));
    // Read after the wrapping, so that the height counts the added lines.
    const engine::Size textSize = label->getContentSize();
    const engine::Size size(textSize.width + 100, std::max(textSize.height + 52, kMinHeight));
    bubble->setContentSize(size);
    if (rightHalf) {
        label->setPosition(40, size.height / 2);
        bubble->setAnchorPoint(engine::Vec2(1, 0.5f));
        bubble->setPositionX(pos.x - 50);
    } else {
        label->setPosition(65, size.height / 2);
        bubble->setAnchorPoint(engine::Vec2(0, 0.5f));
        bubble->setPositionX(pos.x + 50);
    }
    // Keeps the top edge 54 above the point: a bubble 148 high has its centre 20 lower and grows
    // downwards only.
    bubble->setPositionY(pos.y - (size.height - kMinHeight) / 2);
    bubble->addChild(label);
    engine::ImageView* raw = bubble.get();
    node->addChild(bubble);
    return raw;
}
