#pragma once

#include <array>
#include <cstdint>

#include "board/assert_para.h"
#include "board/coord.h"
#include "board/game_data.h"

// Plays a dealt board the way a careful player would, without ever guessing,
// to tell whether it can be cleared from a first dig by deduction alone.
//
// It knows only what the player would see: the numbers of the cells it has
// opened and the mine count. From them it opens and marks cells by three
// rules, each of which is certain:
// - a number whose marked neighbours reach it frees its other closed
//   neighbours, and one whose closed neighbours are all needed marks them;
// - two numbers that share closed neighbours bound the mines among the shared
//   cells, which may settle the cells only one of them touches (the 1-2-1
//   and 1-1 patterns and their kin);
// - with every mine marked, the closed cells left are safe.
// Anything that needs a guess stops it. Holds its scratch state, so a solve
// allocates nothing; one solver per thread.
class BoardSolver {
public:
    // Opens `first` (which must be mine-free) and deduces as far as it can;
    // true when every mine-free cell of `board` ends up open.
    bool solve(const GameData& board, Coord first);

    // After solve: whether the solver opened or marked the cell.
    bool isOpen(int x, int y) const { return _state[index(x, y)] == kOpen; }
    bool isMarked(int x, int y) const { return _state[index(x, y)] == kMarked; }

private:
    enum : uint8_t { kClosed = 0, kOpen = 1, kMarked = 2 };

    int index(int x, int y) const { return y * _cols + x; }
    void open(int cell);
    void mark(int cell);
    // The first rule on every number queued since the last call.
    void settleQueued();
    // The second rule over every pair of nearby numbers; true when it settled a cell.
    bool settlePairs();
    bool settlePair(int a, int b);
    // The third rule; true when it opened a cell.
    bool openAllWhenAllMarked();
    // Opens (or marks) the closed neighbours of `cell` that `keep` leaves out.
    template <class Keep>
    void settleAround(int cell, bool asMines, Keep keep);

    const GameData* _board = nullptr;
    int _cols = 0;
    int _rows = 0;
    int _safeLeft = 0;
    int _minesLeft = 0;
    std::array<uint8_t, kBoardCells> _state{};
    std::array<int8_t, kBoardCells> _closedAround{};  // closed, unmarked neighbours
    std::array<int8_t, kBoardCells> _markedAround{};
    std::array<bool, kBoardCells> _queued{};
    std::array<int16_t, kBoardCells> _queue{};  // numbers to look at again
    int _queueSize = 0;
    std::array<int16_t, kBoardCells> _floodStack{};
    int _floodSize = 0;
};
