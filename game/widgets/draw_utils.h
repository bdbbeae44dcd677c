#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/sprite.h"

// Lines and cubic Bezier curves drawn from copies of one brush image: each
// straight piece is one sprite of the brush, anchored at the start of the
// piece (anchor (0, 0.5)), stretched to the piece's length and to the line
// width, turned to the piece's direction and tinted with the brush colour.
// The pieces of one drawing share the brush's texture, so they batch into
// one draw call; callers draw once and keep the node.
//
// Static state: the brush set last stays in force for every later drawing
// and does not touch what was drawn before. Main thread only.
class DrawUtils {
public:
    enum BrushType : int {
        SPRITE_FRAME = 0,  // a frame of the sprite-frame cache
        IMAGE_FILE = 1,    // an image file (any other non-zero value too)
    };

    static void setBrush(const std::string& name, BrushType type, engine::Color3B color);

    // One brush sprite covering the segment; null when the brush image is
    // missing.
    static engine::RefPtr<engine::Sprite> drawLine(engine::Vec2 from, engine::Vec2 to, float width);

    // A node at (0, 0), opacity cascading, holding the curve from parameter
    // tStart to tEnd as straight pieces of about 60 units: the pieces start
    // one step apart and each spans 1.07 steps, so neighbours overlap by 7 %
    // and the joints show no gaps; the last piece ends exactly at tEnd.
    // Empty when the range is shorter than one piece.
    static engine::RefPtr<engine::Node> drawBezier(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2,
                                                   engine::Vec2 p3, float tStart, float tEnd, float width);

    // The point of the cubic Bezier curve at t.
    static engine::Vec2 bezierat(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3, float t);
    static void bezierat(engine::Vec2& out, engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2,
                         engine::Vec2 p3, float t) {
        out = bezierat(p0, p1, p2, p3, t);
    }

    static std::string _brush;
    static BrushType _type;
    static engine::Color3B _color;
};
