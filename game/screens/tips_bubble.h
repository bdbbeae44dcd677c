#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/image_view.h"

// A speech bubble beside point `pos` of `node`, its tail pointing at it:
// the bubble stands to the left of the point on the right half of the
// screen and to the right of it on the left half. The text (font size 30,
// dark) is the bubble's child "lbl"; it wraps when it would reach past the
// screen's edge. Both draw at global z 5. The bubble is added to `node` and
// returned (null when its image is missing).
engine::ImageView* createTips(engine::Node* node, const std::string& text, engine::Vec2 pos);
