#pragma once

#include "engine/node.h"
#include "engine/ref.h"

// The frame the keyboard's focus shows around a control or a board cell:
// four bars just outside a rectangle, in one bright colour.
class FocusFrame {
public:
    static engine::RefPtr<engine::Node> create();
    // Fits `frame` (made by create) around a rectangle of `size` whose
    // lower-left corner is the frame's origin.
    static void fit(engine::Node* frame, const engine::Size& size);
};
