#pragma once

#include <cstdint>

// A cell position on a board: x is the column (0 = leftmost), y the row
// (0 = bottom row, rows are drawn upwards). Board operations take (x, y) in
// that order.
struct Coord {
    int32_t x;
    int32_t y;

    friend bool operator==(const Coord&, const Coord&) = default;
};
