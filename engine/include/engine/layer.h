#pragma once

#include "engine/node.h"

namespace engine {

// A full-screen node: content size = the stage's visible size, anchor (0, 0),
// placed at the visible origin.
class Layer : public Node {
public:
    static RefPtr<Layer> create() { return createHelper<Layer>(); }
    bool init() override;
    // Keeps the content size the visible size (the visible origin never moves).
    void onVisibleSizeChanged(const Size& visible) override;
};

}  // namespace engine
