/*
 * Tries atlas sizes from small to large and returns the first into which the shelf packing fits
 * every frame. Frames are placed in sorted order, but their positions are stored under their input
 * index, so callers can match rects to sizes directly.
 */
#include "atlas_packer.h"

#include <algorithm>
#include <numeric>

namespace assetgen {

namespace {

// Shelf packing, tallest first: rows of frames left to right, a new row when
// the current one is full.
std::optional<std::vector<PackedRect>> packInto(const std::vector<RectSize>& sizes,
                                                const std::vector<size_t>& order, int padding, int width,
                                                int height) {
    std::vector<PackedRect> rects(sizes.size());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (size_t i : order) {
        const int w = sizes[i].width + 2 * padding;
        const int h = sizes[i].height + 2 * padding;
        // Wider than the whole atlas: a new row would not help.
        if (w > width) {
            return std::nullopt;
        }
        if (x + w > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        if (y + h > height) {
            return std::nullopt;
        }
        // Padding is counted per frame, so neighbours lie at least 2 * padding apart.
        rects[i] = {x + padding, y + padding};
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    return rects;
}

}  // namespace

std::optional<PackedAtlas> packAtlas(const std::vector<RectSize>& sizes, int padding) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable, so frames of equal size keep their input order and the layout is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].height != sizes[b].height) {
            return sizes[a].height > sizes[b].height;
        }
        return sizes[a].width > sizes[b].width;
    });
    // Candidate sizes in order of area, wide before tall at equal area.
    for (int side = 64; side <= 4096; side *= 2) {
        // Gives 64x64, 128x64, 128x128, 256x128 and so on; 64x32 is skipped.
        for (int h : {side / 2, side}) {
            if (h < 64) {
                continue;
            }
            if (auto rects = packInto(sizes, order, padding, side, h)) {
                return PackedAtlas{side, h, std::move(*rects)};
            }
        }
    }
    return std::nullopt;
}

}  // namespace assetgen
