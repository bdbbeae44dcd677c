#pragma once

#include "engine/node.h"

namespace engine {

// The root of a screen's scene graph; the stage runs one scene at a time.
// Its content size is the stage's visible size; anchor (0, 0) at (0, 0).
class Scene : public Node {
public:
    static RefPtr<Scene> create() { return createHelper<Scene>(); }
    bool init() override;
    // Keeps the content size the visible size.
    void onVisibleSizeChanged(const Size& visible) override;
};

}  // namespace engine
