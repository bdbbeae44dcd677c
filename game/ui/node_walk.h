#pragma once

#include <functional>

namespace engine {
class Node;
}

// The walk over a subtree that screens and dialogs use to touch up every node.
class NodeWalk {
public:
    // Calls `callback` on `node` and then, depth first, on every descendant:
    // parents before children, children in drawing order. Children the
    // callback adds are visited too.
    static void visitNode(engine::Node* node, const std::function<void(engine::Node*)>& callback);
};
