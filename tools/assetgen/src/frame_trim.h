#pragma once

// The part of a frame's picture that an atlas has to store: frames drawn by the
// hundred over the board keep most of their square transparent, and every
// transparent texel stored is one a renderer samples and blends for nothing.

#include <cairo.h>

namespace assetgen {

// A box in a picture, in pixels from its top-left corner (y down).
struct TrimBox {
    int x, y, width, height;
};

// The smallest box holding every pixel that is not fully transparent, with a
// row and a column of transparent pixels kept round it (so that filtering at
// the box's edge reads what it would read in the whole picture), widened where
// needed so that it sits a whole number of pixels from the picture's centre.
// A wholly transparent picture keeps a box of one or two pixels at its centre.
TrimBox opaqueBox(cairo_surface_t* picture);

// How far the box's centre lies from the picture's, in pixels with y up: the
// frame list's "offset".
inline int trimOffsetX(const TrimBox& box, int pictureWidth) {
    return box.x - (pictureWidth - box.width) / 2;
}
inline int trimOffsetY(const TrimBox& box, int pictureHeight) {
    return (pictureHeight - box.height) / 2 - box.y;
}

}  // namespace assetgen
