/*
 * Walks the harness's nodes and turns the ones worth touching into rectangles clipped to the
 * visible area. touchTargets filters by kind, then by shownInTree, and leaves the geometry to
 * onScreen; a node that passes all three becomes one entry, in walking order.
 */
#include "touch_targets.h"

#include <algorithm>

#include "minefield/game_cell.h"

namespace monkey {
namespace {

// Visibility is asked of every ancestor too, so one hidden parent is enough to drop a node.
bool shownInTree(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

// The node's content rectangle in world points, cut to `screen`; empty
// when they do not meet.
engine::Rect onScreen(const engine::Node* node, const engine::Rect& screen) {
    const engine::Size size = node->getContentSize();
    // All four corners are transformed because scaling or rotation can make any of them the
    // extreme one; a rotated node therefore gets its larger upright bounding box.
    const engine::Vec2 corners[] = {
        node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({size.width, 0}),
        node->convertToWorldSpace({0, size.height}), node->convertToWorldSpace({size.width, size.height})};
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const engine::Vec2& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
    }
    left = std::max(left, screen.getMinX());
    right = std::min(right, screen.getMaxX());
    bottom = std::max(bottom, screen.getMinY());
    top = std::min(top, screen.getMaxY());
    if (left >= right || bottom >= top) {
        return {};
    }
    return {left, bottom, right - left, top - bottom};
}

}  // namespace

std::vector<TouchTarget> touchTargets(Harness& harness) {
    const engine::Rect screen(engine::Vec2(), harness.stage().getVisibleSize());
    std::vector<TouchTarget> targets;
    harness.forEachNode([&](engine::Node* node) {
        const bool cell = dynamic_cast<GameCell*>(node) != nullptr;
        if (!cell && !node->hasEventListeners()) {
            return;
        }
        if (!shownInTree(node)) {
            return;
        }
        const engine::Rect area = onScreen(node, screen);
        // onScreen returns either a positive width and height or an empty rectangle, so the width
        // alone decides.
        if (area.size.width > 0) {
            targets.push_back({area, cell});
        }
    });
    return targets;
}

}  // namespace monkey
