#pragma once

// Packs frame rectangles into one atlas image: the smallest power-of-two size
// (up to 4096 on a side) that holds them all, each with a margin of `padding`
// pixels on every side that the generator fills by extruding the frame's edge,
// so that filtering at a frame's border never picks up a neighbour.

#include <optional>
#include <vector>

namespace assetgen {

struct PackedRect {
    int x;  // top-left of the frame itself (inside its padding), pixels
    int y;
};

struct PackedAtlas {
    int width;
    int height;
    std::vector<PackedRect> rects;  // one per input size, in input order
};

struct RectSize {
    int width;
    int height;
};

// Deterministic: the same sizes always give the same layout. Empty when the
// frames do not fit into 4096 x 4096.
std::optional<PackedAtlas> packAtlas(const std::vector<RectSize>& sizes, int padding);

}  // namespace assetgen
