/*
 * Deduces its way through a board from one opened cell, trying cheap rules before costly ones.
 * solve resets the per-cell state, opens the first cell and loops: settleQueued drains the numbers
 * whose surroundings changed, and only then are the leftover cells or pairs of numbers tried.
 * After the reset, cells change state only in open and mark, which keep the neighbour counts in
 * step and queue the open numbers affected. Cell numbers are packed by _cols, unlike the board's
 * fixed stride, so values are read through valueAt.
 */
#include "board/board_solver.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Calls f(neighbour) for each on-board neighbour of the cell at (x, y) of a
// board `cols` wide and `rows` high, cells numbered y * cols + x.
template <class F>
void forEachNeighbour(int cols, int rows, int x, int y, F&& f) {
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, rows - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, cols - 1); ++nx) {
            if (nx != x || ny != y) {
                f(ny * cols + nx);
            }
        }
    }
}

// Safe and Mines speak for a whole group of cells, not for some of them.
enum class Verdict { Unknown, Safe, Mines };

// What a number that needs `need` more mines knows of its `only` closed
// neighbours that the other number of a pair does not touch, when the cells
// both touch hold between `least` and `most` mines.
Verdict verdictOnOwnCells(int only, int need, int least, int most) {
    // An empty group must not count as settled: with only 0, need 1 and most 1 the next test would
    // answer Mines, settlePair would report progress without a change and solve could loop
    // forever.
    if (only == 0) {
        return Verdict::Unknown;
    }
    // need - most is the fewest mines the own cells can hold, need - least the most. With need 2,
    // most 1 and only 1, that one cell is a mine.
    if (need - most == only) {
        return Verdict::Mines;
    }
    return need - least == 0 ? Verdict::Safe : Verdict::Unknown;
}

}  // namespace

bool BoardSolver::solve(const GameData& board, Coord first) {
    _board = &board;
    _cols = board._cols;
    _rows = board._rows;
    const int cells = std::max(_cols, 0) * std::max(_rows, 0);
    _safeLeft = cells - board._mineCount;
    _minesLeft = board._mineCount;
    _queueSize = 0;
    _floodSize = 0;
    for (int y = 0; y < _rows; ++y) {
        for (int x = 0; x < _cols; ++x) {
            const int cell = index(x, y);
            _state[cell] = kClosed;
            _markedAround[cell] = 0;
            _queued[cell] = false;
            int8_t around = 0;
            forEachNeighbour(_cols, _rows, x, y, [&](int) { ++around; });
            _closedAround[cell] = around;
        }
    }
    if (!board.isOnBoard(first.x, first.y) || board.isMine(first.x, first.y)) {
        return false;
    }
    open(index(first.x, first.y));
    // Another round starts only after a cell was opened or marked, so the loop ends.
    for (;;) {
        settleQueued();
        if (_safeLeft == 0) {
            return true;
        }
        if (!openAllWhenAllMarked() && !settlePairs()) {
            return false;
        }
    }
}

void BoardSolver::open(int cell) {
    // A blank cell opens its neighbours too, as the game's flood does.
    _floodStack[_floodSize++] = int16_t(cell);
    // Set on pushing, not on popping, so that several blank neighbours cannot push the same cell;
    // a second push would lower _safeLeft twice and could overrun the stack.
    _state[cell] = kOpen;
    while (_floodSize > 0) {
        const int c = _floodStack[--_floodSize];
        const int x = c % _cols;
        const int y = c / _cols;
        --_safeLeft;
        const bool blank = _board->valueAt(x, y) == 0;
        const auto enqueue = [this](int n) {
            if (!_queued[n]) {
                _queued[n] = true;
                _queue[_queueSize++] = int16_t(n);
            }
        };
        enqueue(c);
        forEachNeighbour(_cols, _rows, x, y, [&](int n) {
            --_closedAround[n];
            if (_state[n] == kOpen) {
                enqueue(n);
            } else if (blank && _state[n] == kClosed) {
                _state[n] = kOpen;
                _floodStack[_floodSize++] = int16_t(n);
            }
        });
    }
}

void BoardSolver::mark(int cell) {
    _state[cell] = kMarked;
    --_minesLeft;
    forEachNeighbour(_cols, _rows, cell % _cols, cell / _cols, [&](int n) {
        --_closedAround[n];
        ++_markedAround[n];
        if (_state[n] == kOpen && !_queued[n]) {
            _queued[n] = true;
            _queue[_queueSize++] = int16_t(n);
        }
    });
}

// Settles just the neighbours for which keep returns true. The state is tested at each visit
// because an earlier open may have flooded into later neighbours.
template <class Keep>
void BoardSolver::settleAround(int cell, bool asMines, Keep keep) {
    forEachNeighbour(_cols, _rows, cell % _cols, cell / _cols, [&](int n) {
        if (_state[n] != kClosed || !keep(n)) {
            return;
        }
        if (asMines) {
            mark(n);
        } else {
            open(n);
        }
    });
}

void BoardSolver::settleQueued() {
    while (_queueSize > 0) {
        const int cell = _queue[--_queueSize];
        // Cleared before settling, so that a change made below can queue this number again.
        _queued[cell] = false;
        const int value = _board->valueAt(cell % _cols, cell / _cols);
        const int closed = _closedAround[cell];
        if (value <= 0 || closed == 0) {
            continue;
        }
        // A 3 with one marked and two closed neighbours needs 2 of 2, so both are marked; a need
        // of 0 opens them.
        const int need = value - _markedAround[cell];
        if (need == 0 || need == closed) {
            settleAround(cell, need != 0, [](int) { return true; });
        }
    }
}

bool BoardSolver::settlePairs() {
    bool settled = false;
    for (int a = 0; a < _cols * _rows; ++a) {
        if (_state[a] != kOpen || _closedAround[a] == 0) {
            continue;
        }
        const int ax = a % _cols;
        const int ay = a / _cols;
        // Numbers that can share a closed neighbour with a lie within two
        // steps; each pair is looked at once, from its lower cell number.
        for (int by = ay; by <= std::min(ay + 2, _rows - 1); ++by) {
            for (int bx = std::max(ax - 2, 0); bx <= std::min(ax + 2, _cols - 1); ++bx) {
                const int b = index(bx, by);
                // Both counts are read afresh, since an earlier pair may have settled the last
                // closed neighbour of a.
                if (b > a && _state[b] == kOpen && _closedAround[b] > 0 && _closedAround[a] > 0) {
                    // The call stands before || so that it still runs once settled is true.
                    settled = settlePair(a, b) || settled;
                }
            }
        }
    }
    return settled;
}

bool BoardSolver::settlePair(int a, int b) {
    const int bx = b % _cols;
    const int by = b / _cols;
    const auto touchesB = [&](int n) {
        return std::abs(n % _cols - bx) <= 1 && std::abs(n / _cols - by) <= 1;
    };
    int shared = 0;
    forEachNeighbour(_cols, _rows, a % _cols, a / _cols,
                     [&](int n) { shared += (_state[n] == kClosed && touchesB(n)) ? 1 : 0; });
    if (shared == 0) {
        return false;
    }
    const int ax = a % _cols;
    const int ay = a / _cols;
    const auto touchesA = [&](int n) {
        return std::abs(n % _cols - ax) <= 1 && std::abs(n / _cols - ay) <= 1;
    };
    const int needA = _board->valueAt(ax, ay) - _markedAround[a];
    const int needB = _board->valueAt(bx, by) - _markedAround[b];
    const int onlyA = _closedAround[a] - shared;
    const int onlyB = _closedAround[b] - shared;
    // The mines among the shared cells, as both numbers allow.
    const int least = std::max({0, needA - onlyA, needB - onlyB});
    // Say a needs 1 and touches just the 2 shared cells, while b needs 1 and touches a third:
    // least is max(0, 1, 0) = 1 and most is min(2, 1, 1) = 1. The shared cells meet b's need, so
    // its own cell is safe.
    const int most = std::min({shared, needA, needB});

    // Each verdict is decided before any is carried out: carrying one out
    // changes the counts but not the facts behind the others.
    const Verdict onA = verdictOnOwnCells(onlyA, needA, least, most);
    const Verdict onB = verdictOnOwnCells(onlyB, needB, least, most);
    const Verdict onShared =
        least == shared ? Verdict::Mines : (most == 0 ? Verdict::Safe : Verdict::Unknown);
    if (onA != Verdict::Unknown) {
        settleAround(a, onA == Verdict::Mines, [&](int n) { return !touchesB(n); });
    }
    if (onB != Verdict::Unknown) {
        settleAround(b, onB == Verdict::Mines, [&](int n) { return !touchesA(n); });
    }
    if (onShared != Verdict::Unknown) {
        settleAround(a, onShared == Verdict::Mines, touchesB);
    }
    return onA != Verdict::Unknown || onB != Verdict::Unknown || onShared != Verdict::Unknown;
}

bool BoardSolver::openAllWhenAllMarked() {
    if (_minesLeft != 0) {
        return false;
    }
    bool opened = false;
    for (int cell = 0; cell < _cols * _rows; ++cell) {
        // Tested cell by cell, as an earlier open may have flooded ahead.
        if (_state[cell] == kClosed) {
            open(cell);
            opened = true;
        }
    }
    return opened;
}
