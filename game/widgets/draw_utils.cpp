/*
 * Turns segments and curves into stretched, tinted sprites. setBrush stores the brush in three
 * statics, and drawLine reads them on each call, so setBrush has to run before the drawings it is
 * meant for. drawBezier samples the curve with bezierat and passes each chord to drawLine.
 */
#include "widgets/draw_utils.h"

#include <cmath>

std::string DrawUtils::_brush;
DrawUtils::BrushType DrawUtils::_type = DrawUtils::SPRITE_FRAME;
engine::Color3B DrawUtils::_color = engine::Color3B::WHITE;

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kPieceLength = 60;
// Each piece reaches this many steps back, so that neighbours overlap.
constexpr float kPieceSpan = 1.07f;

}  // namespace

void DrawUtils::setBrush(const std::string& name, BrushType type, engine::Color3B color) {
    _brush = name;
    _type = type;
    _color = color;
}

engine::RefPtr<engine::Sprite> DrawUtils::drawLine(engine::Vec2 from, engine::Vec2 to, float width) {
    engine::RefPtr<engine::Sprite> piece = _type == SPRITE_FRAME
                                               ? engine::Sprite::createWithSpriteFrameName(_brush)
                                               : engine::Sprite::create(_brush);
    if (!piece) {
        return nullptr;
    }
    const engine::Size brush = piece->getContentSize();
    // Both sizes are divisors below.
    if (brush.width <= 0 || brush.height <= 0) {
        return nullptr;
    }
    piece->setAnchorPoint(engine::Vec2(0, 0.5f));
    piece->setPosition(from);
    piece->setScaleY(width / brush.height);
    piece->setScaleX(from.distance(to) / brush.width);
    // atan2 counts counter-clockwise from the x axis while node rotation is clockwise, hence the
    // minus: a segment straight up gets -90.
    piece->setRotation(-std::atan2(to.y - from.y, to.x - from.x) * kDegreesPerRadian);
    piece->setColor(_color);
    return piece;
}

engine::RefPtr<engine::Node> DrawUtils::drawBezier(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2,
                                                   engine::Vec2 p3, float tStart, float tEnd, float width) {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(0, 0);
    node->setCascadeOpacityEnabled(true);
    const float polygon = p0.distance(p1) + p1.distance(p2) + p2.distance(p3);
    // All four points coincide, and the step would divide by zero.
    if (polygon <= 0) {
        return node;
    }
    // The polygon is never shorter than the curve, so pieces average at most about 60 units. A
    // polygon of 600 gives step 0.1: the first piece covers t = 0 to 0.107, the second 0.1 to
    // 0.207.
    const float step = kPieceLength / polygon;
    for (float t = tStart + kPieceSpan * step; t < tEnd; t += step) {
        const engine::Vec2 a = bezierat(p0, p1, p2, p3, t - kPieceSpan * step);
        // At most one step is left, so this piece takes it all and the loop ends. It must follow
        // the computation of `a`, which needs the old t: with step 0.1, t = 0.907 gives a last
        // piece from 0.8 to 1.
        if (step >= tEnd - t) {
            t = tEnd;
        }
        if (engine::RefPtr<engine::Sprite> piece = drawLine(a, bezierat(p0, p1, p2, p3, t), width)) {
            node->addChild(piece);
        }
    }
    return node;
}

engine::Vec2 DrawUtils::bezierat(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3,
                                 float t) {
    const float u = 1 - t;
    const float w0 = std::pow(u, 3.0f);
    const float w1 = 3 * t * u * u;
    const float w2 = 3 * t * t * u;
    const float w3 = std::pow(t, 3.0f);
    return p0 * w0 + p1 * w1 + p2 * w2 + p3 * w3;
}
