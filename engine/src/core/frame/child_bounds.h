/*
 * Finds a node's bounds entry through its cached slot, which is read only while the parent's
 * entries aren't dirty.
 */
#pragma once

#include "frame.h"

namespace engine {

inline ChildBounds* Frame::boundsInParent(const Node& node) {
    Node* parent = node._parent;
    return parent && !parent->_frameCache.childBoundsDirty ? &childBounds(*parent)[node._frameCache.slot]
                                                           : nullptr;
}

}  // namespace engine
