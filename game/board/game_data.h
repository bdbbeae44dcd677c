#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "board/assert_para.h"
#include "board/coord.h"

// Which board a deal lays: a fresh random one (endless games) or the fixed
// board of a challenge level, the same on every installation.
struct Deal {
    static Deal endless() { return {false, 0}; }
    static Deal challenge(int32_t level) { return {true, level}; }

    bool isChallenge = false;
    int32_t level = 0;  // challenge level, counted from 0: the seed of its board
};

// The logical board behind one game: where the mines lie, how many mines touch
// each mine-free cell, and the scratch marks of the flood. No display, no input.
//
// Per-cell arrays always hold 900 entries indexed y * 30 + x (kBoardStride),
// whatever the board's width; valueAt reads one. Main thread only. The board
// model (BoardModel) holds one per game.
class GameData {
public:
    using CellFn = std::function<void(int x, int y)>;
    using CellPredicate = std::function<bool(int x, int y)>;

    GameData() = default;
    virtual ~GameData() = default;

    // Clears the board and deals the mines (arguments clamped by assertPara).
    // An endless deal shuffles with exactly n - 1 draws of lrand48(),
    // n = cols * rows. A challenge deal re-seeds MyRand::_e with the raw level
    // and shuffles with n - 1 of its outputs; the board then depends only on
    // the level and the size, identically on every installation. The
    // first `mines` cells of the shuffled numbering y * cols + x become mines.
    // A board with a non-positive side has no cells: nothing is dealt and
    // _mineCount is 0. A negative mine count deals none and stores 0.
    void initData(int cols, int rows, int mines, Deal deal);

    // Makes (x, y) a mine (-1) and adds 1 to every mine-free neighbour's count,
    // so counts are right whatever the order of placement. A position off the
    // board is ignored.
    void setMine(int x, int y);
    // The same for a flat cell number: x = index % _cols, y = index / _cols.
    void setMine(int index);

    // Calls fn(nx, ny) for each on-board neighbour of (x, y), in the fixed
    // order left, upper left, above, upper right, right, lower right, below,
    // lower left. This order fixes the order of chord and flood openings.
    void visitCellAround(int x, int y, const CellFn& fn) const;

    // Breadth-first flood. The on-board seeds are queued in order (off-board
    // seeds are dropped, seeds are not marked), then _visited is cleared. For
    // each queued cell c: visit(c); then for each unmarked neighbour n in
    // neighbour order: queue it if filter(n), else visit(n); mark it either way.
    // A seed may thus reach filter and visit a second time from a neighbour.
    // One allocation per call (the queue), none per cell.
    void visitCellAroundRecursive(const std::vector<Coord>& seeds, const CellPredicate& filter,
                                  const CellFn& visit);

    // Square spiral around centre (which may lie off the board): ring i is the
    // border of the square of half-width i + 1, walked row above (left to
    // right), column right (top down), row below (right to left), column left
    // (bottom up). Every on-board cell but the centre reaches fn exactly once;
    // the walk ends as soon as fn returns false. Does nothing when the farthest
    // board edge is at distance 0 (e.g. a 1 x 1 board).
    void visitAllWhirl(Coord centre, const CellPredicate& fn) const;

    bool isOnBoard(int x, int y) const { return x >= 0 && x < _cols && y >= 0 && y < _rows; }
    // The entry of (x, y), which must be on the board: -1 for a mine, else the
    // mines around it.
    int32_t valueAt(int x, int y) const { return _mineMap[size_t(y * kBoardStride + x)]; }
    bool isMine(int x, int y) const { return valueAt(x, y) == -1; }

    std::array<int32_t, kBoardCells> _mineMap{};  // -1 = mine, 0..8 = mines around
    int32_t _cols = 0;
    int32_t _rows = 0;
    int32_t _mineCount = 0;
    std::array<int32_t, kBoardCells> _visited{};  // 0/1 marks of the last flood
};
