/*
 * A rectangular container that can fill itself with one colour and clip what is drawn during its
 * visit to its own bounds.
 */
#include "engine/panel.h"

#include "engine/draw_list.h"

namespace engine {

bool Panel::init() {
    if (!Widget::init()) {
        return false;
    }
    setAnchorPoint({0, 0});
    return true;
}

void Panel::setBackgroundColor(const Color3B& color) {
    _backgroundColor = color;
    // Setting a colour turns the fill on, but a type that was already chosen is kept.
    if (_backgroundType == BackgroundColorType::None) {
        _backgroundType = BackgroundColorType::Solid;
    }
}

void Panel::draw(DrawList& list, const Mat4& nodeToWorld) {
    if (_backgroundType != BackgroundColorType::Solid) {
        return;
    }
    const Size& size = getContentSize();
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // The two opacities multiply: 128 and 128 give 64.
    const auto alpha = uint8_t(unsigned(_backgroundOpacity) * getVisitOpacity() / 255);
    list.addQuad(nullptr, nodeToWorld, corners, uvs, Color4B(_backgroundColor, alpha));
}

void Panel::visit(DrawList& list, const Mat4& parentToWorld, bool parentTransformChanged) {
    if (!_clipping || !isVisible()) {
        Widget::visit(list, parentToWorld, parentTransformChanged);
        return;
    }
    const Size& size = getContentSize();
    // The rectangle is in the panel's own space, so it needs the panel's transform on top of the
    // parent's. The push must stay paired with the pop below.
    list.pushClip(parentToWorld * getNodeToParentTransform(), Rect(0, 0, size.width, size.height));
    Widget::visit(list, parentToWorld, parentTransformChanged);
    list.popClip();
}

}  // namespace engine
