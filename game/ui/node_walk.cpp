#include "ui/node_walk.h"

#include "engine/node.h"

void NodeWalk::visitNode(engine::Node* node, const std::function<void(engine::Node*)>& callback) {
    if (!node) {
        return;
    }
    callback(node);
    // By index, so that children added by the callback cannot invalidate the walk.
    for (size_t i = 0; i < node->getChildren().size(); ++i) {
        visitNode(node->getChildren()[i].get(), callback);
    }
}
