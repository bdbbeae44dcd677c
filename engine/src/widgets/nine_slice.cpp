#include "engine/nine_slice.h"

#include <algorithm>

namespace engine {

namespace {

// Edges of the three slices along one axis: in the target (measured from the
// start of the axis) and in the source.
struct AxisSlices {
    float target[4];
    float source[4];
};

AxisSlices sliceAxis(float sourceLength, float centreStart, float centreLength, float targetLength) {
    const float start = std::clamp(centreStart, 0.0f, sourceLength);
    const float end = std::clamp(centreStart + centreLength, start, sourceLength);
    const float leadingCap = start;
    const float trailingCap = sourceLength - end;
    const float caps = leadingCap + trailingCap;

    AxisSlices slices{};
    slices.source[0] = 0;
    slices.source[1] = start;
    slices.source[2] = end;
    slices.source[3] = sourceLength;
    slices.target[0] = 0;
    slices.target[3] = targetLength;
    if (targetLength >= caps) {
        slices.target[1] = leadingCap;
        slices.target[2] = targetLength - trailingCap;
    } else {
        // Too small for the caps: they shrink together and the centre vanishes.
        const float shrunk = caps > 0 ? leadingCap * (targetLength / caps) : 0;
        slices.target[1] = shrunk;
        slices.target[2] = shrunk;
    }
    return slices;
}

}  // namespace

NineSliceLayout layoutNineSlice(Size sourceSize, Rect capInsets, Size targetSize) {
    NineSliceLayout layout;
    if (targetSize.width <= 0 || targetSize.height <= 0 || sourceSize.width <= 0 || sourceSize.height <= 0) {
        return layout;
    }
    if (capInsets == Rect()) {
        capInsets =
            Rect(sourceSize.width / 3, sourceSize.height / 3, sourceSize.width / 3, sourceSize.height / 3);
    }
    const AxisSlices columns =
        sliceAxis(sourceSize.width, capInsets.origin.x, capInsets.size.width, targetSize.width);
    // Rows are cut from the image's top; the target's y grows upwards, so
    // row 0 (the image's top) lands at the target's top.
    const AxisSlices rows =
        sliceAxis(sourceSize.height, capInsets.origin.y, capInsets.size.height, targetSize.height);

    for (int row = 2; row >= 0; --row) {
        const float top = targetSize.height - rows.target[row];
        const float bottom = targetSize.height - rows.target[row + 1];
        if (top - bottom <= 0) {
            continue;
        }
        for (int column = 0; column < 3; ++column) {
            const float left = columns.target[column];
            const float right = columns.target[column + 1];
            if (right - left <= 0) {
                continue;
            }
            NineSliceQuad& quad = layout.quads[layout.count++];
            quad.target = Rect(left, bottom, right - left, top - bottom);
            quad.source = Rect(columns.source[column], rows.source[row],
                               columns.source[column + 1] - columns.source[column],
                               rows.source[row + 1] - rows.source[row]);
        }
    }
    return layout;
}

}  // namespace engine
