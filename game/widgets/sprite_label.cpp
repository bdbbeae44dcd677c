/*
 * Lays a text out as a row of sprites. init stores the prefix before its first setString, which
 * builds the frame names from it. setString hides all children, hands them out again in order,
 * appends new ones when they run out, and ends by setting the content size.
 */
#include "widgets/sprite_label.h"

#include <algorithm>

#include "engine/frame_cache.h"
#include "engine/sprite.h"

bool SpriteLabel::init(const std::string& text, const std::string& prefix) {
    if (!Node::init()) {
        return false;
    }
    _prefix = prefix;
    _frameName.reserve(prefix.size() + sizeof("000.png"));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setString(text);
    return true;
}

void SpriteLabel::setString(const std::string& text) {
    const auto& children = getChildren();
    // Fixed before any addChild, so that a sprite appended in this pass is not taken again for the
    // next character.
    const size_t existing = children.size();
    for (const engine::RefPtr<engine::Node>& child : children) {
        child->setVisible(false);
    }
    float x = 0;
    float height = _minHeight;
    size_t reused = 0;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        engine::SpriteFrame* frame = nullptr;
        if (code >= 33 && code <= 126) {
            // Leading zeros are kept: 'A' is 65 and gives 0, 6, 5, so "065".
            const char digits[] = {char('0' + code / 100), char('0' + code / 10 % 10), char('0' + code % 10)};
            _frameName.assign(_prefix).append(digits, 3).append(".png");
            frame = engine::FrameCache::shared().getSpriteFrameByName(_frameName);
        }
        if (!frame) {
            x += _spaceAdvance + _spacing;
            continue;
        }
        engine::Sprite* sprite = nullptr;
        if (reused < existing) {
            // The cast holds only while every child is a Sprite; do not add other nodes to a
            // label.
            sprite = static_cast<engine::Sprite*>(children[reused++].get());
            sprite->setSpriteFrame(engine::RefPtr<engine::SpriteFrame>(frame));
            sprite->setVisible(true);
        } else {
            engine::RefPtr<engine::Sprite> made =
                engine::Sprite::createWithSpriteFrame(engine::RefPtr<engine::SpriteFrame>(frame));
            sprite = made.get();
            addChild(made);
        }
        const engine::Size size = sprite->getContentSize();
        sprite->setPosition(x + size.width / 2, size.height / 2);
        x += size.width + _spacing;
        height = std::max(height, size.height);
    }
    // Each character adds the spacing after itself, so the last one is taken off: two 20-point
    // characters with spacing 2 give x = 44 and width 42.
    const float width = x - _spacing;
    setContentSize(width > 0 ? engine::Size(width, height) : engine::Size(0, 0));
}
