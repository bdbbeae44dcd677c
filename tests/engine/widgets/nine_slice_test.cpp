#include "engine/nine_slice.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using engine::layoutNineSlice;
using engine::NineSliceLayout;
using engine::Rect;
using engine::Size;

namespace {

// The distinct column (or row) edges of a layout along one axis, in target
// space and source space, read back from the pieces of its bottom row (or
// left column). Rows run bottom to top, so their source edges (image rows,
// which grow downwards) come out in falling order.
struct Edges {
    std::vector<float> target;
    std::vector<float> source;
};

Edges axisEdges(const NineSliceLayout& layout, bool columns) {
    Edges edges;
    auto along = [columns](const Rect& r) {
        return std::pair(columns ? r.getMinX() : r.getMinY(), columns ? r.getMaxX() : r.getMaxY());
    };
    auto across = [columns](const Rect& r) { return columns ? r.getMinY() : r.getMinX(); };
    auto sourceEdges = [columns](const Rect& r) {
        return columns ? std::pair(r.getMinX(), r.getMaxX()) : std::pair(r.getMaxY(), r.getMinY());
    };
    const float first = across(layout.quads[0].target);
    for (int i = 0; i < layout.count; ++i) {
        const auto& q = layout.quads[i];
        if (across(q.target) != first) {
            continue;
        }
        if (edges.target.empty()) {
            edges.target.push_back(along(q.target).first);
            edges.source.push_back(sourceEdges(q.source).first);
        }
        edges.target.push_back(along(q.target).second);
        edges.source.push_back(sourceEdges(q.source).second);
    }
    return edges;
}

struct Case {
    const char* name;
    Size source;
    Rect caps;
    Size target;
    std::vector<float> columns;        // target x edges
    std::vector<float> columnSources;  // source x edges
    std::vector<float> rows;           // target y edges, bottom to top
    std::vector<float> rowSources;     // source y edges (from the image top), same order
};

class NineSliceGeometry : public testing::TestWithParam<Case> {};

TEST_P(NineSliceGeometry, PiecesTileTheTargetWithTheExpectedEdges) {
    const Case& c = GetParam();
    const NineSliceLayout layout = layoutNineSlice(c.source, c.caps, c.target);

    ASSERT_EQ(layout.count, int((c.columns.size() - 1) * (c.rows.size() - 1)));
    float area = 0;
    for (int i = 0; i < layout.count; ++i) {
        const auto& q = layout.quads[i];
        EXPECT_GT(q.target.size.width, 0) << "piece " << i;
        EXPECT_GT(q.target.size.height, 0) << "piece " << i;
        EXPECT_GE(q.source.size.width, 0) << "piece " << i;
        EXPECT_GE(q.source.size.height, 0) << "piece " << i;
        EXPECT_GE(q.source.getMinX(), 0);
        EXPECT_LE(q.source.getMaxX(), c.source.width);
        EXPECT_GE(q.source.getMinY(), 0);
        EXPECT_LE(q.source.getMaxY(), c.source.height);
        area += q.target.size.width * q.target.size.height;
    }
    EXPECT_FLOAT_EQ(area, c.target.width * c.target.height);

    const Edges columns = axisEdges(layout, true);
    const Edges rows = axisEdges(layout, false);
    EXPECT_EQ(columns.target, c.columns);
    EXPECT_EQ(columns.source, c.columnSources);
    EXPECT_EQ(rows.target, c.rows);
    EXPECT_EQ(rows.source, c.rowSources);
}

// A 100 x 60 image; caps: left 30, centre 40, right 30; top 10, centre 20, bottom 30.
const Size kImage{100, 60};
const Rect kCaps{30, 10, 40, 20};

INSTANTIATE_TEST_SUITE_P(
    Layouts, NineSliceGeometry,
    testing::Values(
        Case{"stretched",
             kImage,
             kCaps,
             {300, 200},
             {0, 30, 270, 300},
             {0, 30, 70, 100},
             {0, 30, 190, 200},
             {60, 30, 10, 0}},
        Case{"natural_size",
             kImage,
             kCaps,
             {100, 60},
             {0, 30, 70, 100},
             {0, 30, 70, 100},
             {0, 30, 50, 60},
             {60, 30, 10, 0}},
        Case{
            "exactly_the_caps", kImage, kCaps, {60, 40}, {0, 30, 60}, {0, 30, 100}, {0, 30, 40}, {60, 30, 0}},
        // Narrower than the caps (60): both caps shrink to 20 / 60 of their width.
        Case{"narrower_than_caps",
             kImage,
             kCaps,
             {20, 200},
             {0, 10, 20},
             {0, 30, 100},
             {0, 30, 190, 200},
             {60, 30, 10, 0}},
        // Lower than the caps (40): bottom 30 -> 15, top 10 -> 5.
        Case{"lower_than_caps",
             kImage,
             kCaps,
             {300, 20},
             {0, 30, 270, 300},
             {0, 30, 70, 100},
             {0, 15, 20},
             {60, 30, 0}},
        Case{"smaller_both_ways", kImage, kCaps, {30, 8}, {0, 15, 30}, {0, 30, 100}, {0, 6, 8}, {60, 30, 0}},
        // No insets: the middle third of the image stretches.
        Case{"zero_insets",
             Size{90, 30},
             Rect{},
             {120, 50},
             {0, 30, 90, 120},
             {0, 30, 60, 90},
             {0, 10, 40, 50},
             {30, 20, 10, 0}},
        // Insets reaching past the image are clamped: no right or bottom cap.
        Case{"insets_outside_image",
             kImage,
             Rect{30, 10, 500, 500},
             {200, 100},
             {0, 30, 200},
             {0, 30, 100},
             {0, 90, 100},
             {60, 10, 0}},
        // A cap of zero width on one side: that column is left out.
        Case{"one_sided_caps",
             kImage,
             Rect{0, 0, 70, 30},
             {50, 50},
             {0, 20, 50},
             {0, 70, 100},
             {0, 30, 50},
             {60, 30, 0}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(NineSliceGeometry, EmptyTargetOrSourceGivesNoPieces) {
    EXPECT_EQ(layoutNineSlice(kImage, kCaps, {0, 50}).count, 0);
    EXPECT_EQ(layoutNineSlice(kImage, kCaps, {50, -1}).count, 0);
    EXPECT_EQ(layoutNineSlice({0, 0}, kCaps, {50, 50}).count, 0);
}

}  // namespace
