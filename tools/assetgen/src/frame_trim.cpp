/*
 * Finds the part of a painted frame worth storing, by scanning the alpha of every pixel, adding a
 * one-pixel border and evening out the margins.
 */
#include "frame_trim.h"

#include <algorithm>
#include <cstdint>

namespace assetgen {

namespace {

// Widens [start, start + length) inside [0, size) until size - length is
// even, first towards the far end.
void evenMargins(int& start, int& length, int size) {
    // trimOffsetX() and trimOffsetY() halve this difference, so an odd one would lose half a
    // pixel. With size 128, a length of 51 leaves 77 and grows to 52, leaving 76.
    if ((size - length) % 2 == 0) {
        return;
    }
    if (start + length < size) {
        ++length;
    } else {
        // The box touches the far end here, so start equals the odd margin and is at least 1.
        --start;
        ++length;
    }
}

}  // namespace

TrimBox opaqueBox(cairo_surface_t* picture) {
    const int w = cairo_image_surface_get_width(picture);
    const int h = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture) / 4;
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture));
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((px[y * stride + x] >> 24) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    TrimBox box{};
    if (maxX < 0) {
        // No visible pixel: a width of 128 gives x 63 and width 2.
        box = {(w - 1) / 2, (h - 1) / 2, 2 - w % 2, 2 - h % 2};
    } else {
        box.x = std::max(0, minX - 1);
        box.y = std::max(0, minY - 1);
        box.width = std::min(w, maxX + 2) - box.x;
        box.height = std::min(h, maxY + 2) - box.y;
    }
    evenMargins(box.x, box.width, w);
    evenMargins(box.y, box.height, h);
    return box;
}

}  // namespace assetgen
