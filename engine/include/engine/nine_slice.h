#pragma once

// Nine-slice layout: how an image with cap insets is cut into up to nine
// pieces and stretched over a target rectangle. Pure geometry, shared by
// ImageView and Button; exposed so that it can be tested without pixels.

#include <array>

#include "engine/geometry.h"

namespace engine {

// One piece of a nine-slice image.
struct NineSliceQuad {
    // Where the piece is drawn, in the target's node space (points, y up,
    // origin at the target's bottom left).
    Rect target;
    // The part of the source image it shows, in source pixels (origin at the
    // image's top left, y down), as in the image file.
    Rect source;
};

struct NineSliceLayout {
    std::array<NineSliceQuad, 9> quads{};
    // Pieces in use, in the order bottom row to top row, left to right
    // within a row. Pieces that would be empty (zero width or height) are
    // left out, so no quad is ever degenerate or inverted.
    int count = 0;
};

// Cuts a source image of `sourceSize` pixels by `capInsets` and lays it over
// a target of `targetSize` points.
//
// `capInsets` is the stretchable centre: x and y of its top-left corner from
// the image's top left, then its width and height, in source pixels. The
// corners keep their size, the edges stretch along one axis, the centre in
// both. An all-zero rectangle means "the middle third" in both directions;
// insets reaching outside the image are clamped to it.
//
// When the target is narrower than the left and right caps together, the
// centre column disappears and both caps shrink by the same factor
// (target width / caps width), so they meet without overlapping; the same
// holds for the height. A target of zero or negative size yields no pieces.
NineSliceLayout layoutNineSlice(Size sourceSize, Rect capInsets, Size targetSize);

}  // namespace engine
