#pragma once

// Overdraw of a frame: the area of every triangle the draw list holds, cut
// to its batch's clip (or the frame), summed and given in window areas. A
// frame that fills each pixel once is 1; one that paints a background under
// an opaque board pays for both.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/draw_list.h"

namespace overdraw {

struct Point {
    float x, y;
};

// The part of polygon `in` on the inner side of one edge of a rectangle
// (Sutherland-Hodgman); `inside` tells a point's side, `cut` where a side crosses.
template <class Inside, class Cut>
std::vector<Point> clipEdge(const std::vector<Point>& in, Inside inside, Cut cut) {
    std::vector<Point> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const Point& a = in[i];
        const Point& b = in[(i + 1) % in.size()];
        if (inside(a)) {
            out.push_back(a);
        }
        if (inside(a) != inside(b)) {
            out.push_back(cut(a, b));
        }
    }
    return out;
}

inline double areaInside(std::vector<Point> polygon, float x0, float y0, float x1, float y1) {
    const auto atX = [](float x) {
        return [x](const Point& a, const Point& b) {
            return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    const auto atY = [](float y) {
        return [y](const Point& a, const Point& b) {
            return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    polygon = clipEdge(
        polygon, [x0](const Point& p) { return p.x >= x0; }, atX(x0));
    polygon = clipEdge(
        polygon, [x1](const Point& p) { return p.x <= x1; }, atX(x1));
    polygon = clipEdge(
        polygon, [y0](const Point& p) { return p.y >= y0; }, atY(y0));
    polygon = clipEdge(
        polygon, [y1](const Point& p) { return p.y <= y1; }, atY(y1));
    double twice = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::abs(twice) / 2;
}

// Window areas painted by the frame in `list` (after finish()).
inline double windowAreas(const engine::DrawList& list) {
    const engine::Size frame = list.frameSize();
    const double window = double(frame.width) * double(frame.height);
    if (window <= 0) {
        return 0;
    }
    double painted = 0;
    for (const engine::DrawBatch& batch : list.batches()) {
        float x0 = 0, y0 = 0, x1 = frame.width, y1 = frame.height;
        if (batch.clipped) {
            x0 = std::max(x0, float(batch.clip.x));
            y0 = std::max(y0, float(batch.clip.y));
            x1 = std::min(x1, float(batch.clip.x + batch.clip.w));
            y1 = std::min(y1, float(batch.clip.y + batch.clip.h));
        }
        if (x0 >= x1 || y0 >= y1) {
            continue;
        }
        for (int i = batch.firstIndex; i + 2 < batch.firstIndex + batch.indexCount; i += 3) {
            std::vector<Point> triangle;
            for (int k = 0; k < 3; ++k) {
                const engine::Vertex& v = list.vertices()[size_t(list.indices()[size_t(i + k)])];
                triangle.push_back({v.x, v.y});
            }
            painted += areaInside(std::move(triangle), x0, y0, x1, y1);
        }
    }
    return painted / window;
}

}  // namespace overdraw
