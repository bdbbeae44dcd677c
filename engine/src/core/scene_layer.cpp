/*
 * Fits scenes and layers to the stage's visible area, first in init() and again through
 * onVisibleSizeChanged(). With no live stage, init() leaves the size as it was.
 */
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/stage.h"

namespace engine {
namespace {

void fillVisibleArea(Node& node, bool atVisibleOrigin) {
    if (const Stage* stage = Stage::current()) {
        node.setContentSize(stage->getVisibleSize());
        if (atVisibleOrigin) {
            node.setPosition(stage->getVisibleOrigin());
        }
    }
}

}  // namespace

bool Scene::init() {
    if (!Node::init()) {
        return false;
    }
    fillVisibleArea(*this, false);
    return true;
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    fillVisibleArea(*this, true);
    return true;
}

void Scene::onVisibleSizeChanged(const Size& visible) {
    setContentSize(visible);
}

// Only the size follows a change; the position given in init() stays.
void Layer::onVisibleSizeChanged(const Size& visible) {
    setContentSize(visible);
}

}  // namespace engine
