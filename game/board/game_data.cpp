#include "board/game_data.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "board/my_rand.h"

namespace {

// Neighbour offsets (dx, dy) in the order every walk uses.
constexpr std::array<std::pair<int, int>, 8> kNeighbours{{
    {-1, 0},   // left
    {-1, +1},  // upper left
    {0, +1},   // above
    {+1, +1},  // upper right
    {+1, 0},   // right
    {+1, -1},  // lower right
    {0, -1},   // below
    {-1, -1},  // lower left
}};

// Calls f(nx, ny) for each on-board neighbour of (x, y) in neighbour order;
// inlined into the hot loops instead of going through a std::function.
template <class F>
void forEachNeighbour(const GameData& board, int x, int y, F&& f) {
    for (const auto& [dx, dy] : kNeighbours) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (board.isOnBoard(nx, ny)) {
            f(nx, ny);
        }
    }
}

// Forward Fisher-Yates shuffles of cells[0..n). Both the raw modulo and the
// forward loop are part of the challenge format: a level's board is the same
// everywhere only when exactly these draws are made.
void shuffleEndless(int32_t* cells, int n) {
    for (int i = 1; i < n; ++i) {
        const long j = lrand48() % (i + 1);
        std::swap(cells[i], cells[j]);
    }
}

void shuffleChallenge(int32_t* cells, int n) {
    for (int i = 1; i < n; ++i) {
        const uint32_t t = static_cast<uint32_t>(MyRand::_e());
        const uint32_t j = t % static_cast<uint32_t>(i + 1);
        std::swap(cells[i], cells[j]);
    }
}

}  // namespace

void GameData::initData(int cols, int rows, int mines, Deal deal) {
    assertPara(cols, rows, mines);
    _cols = cols;
    _rows = rows;
    _mineMap.fill(0);
    _visited.fill(0);

    // Only a board with two positive sides has cells; a product of two
    // negative sides must not become a cell count.
    const int n = (cols > 0 && rows > 0) ? cols * rows : 0;
    std::array<int32_t, kBoardCells> cells;
    for (int i = 0; i < n; ++i) {
        cells[i] = i;
    }
    if (!deal.isChallenge) {
        shuffleEndless(cells.data(), n);
    } else {
        // Seeded even for an empty board, so the engine's state after a deal
        // depends only on the level.
        MyRand::_e.seed(static_cast<uint32_t>(deal.level));
        shuffleChallenge(cells.data(), n);
    }

    _mineCount = std::clamp(mines, 0, n);
    for (int k = 0; k < _mineCount; ++k) {
        setMine(cells[k]);
    }
}

void GameData::setMine(int x, int y) {
    if (!isOnBoard(x, y)) {
        return;
    }
    _mineMap[y * kBoardStride + x] = -1;
    forEachNeighbour(*this, x, y, [this](int nx, int ny) {
        int32_t& count = _mineMap[ny * kBoardStride + nx];
        if (count >= 0) {
            ++count;
        }
    });
}

void GameData::setMine(int index) {
    if (_cols <= 0) {
        return;
    }
    setMine(index % _cols, index / _cols);
}

void GameData::visitCellAround(int x, int y, const CellFn& fn) const {
    forEachNeighbour(*this, x, y, fn);
}

void GameData::visitCellAroundRecursive(const std::vector<Coord>& seeds, const CellPredicate& filter,
                                        const CellFn& visit) {
    const auto onBoard = [this](const Coord& c) { return isOnBoard(c.x, c.y); };
    // Every cell is queued from a neighbour at most once (it is marked then);
    // only the unmarked seeds can appear a second time.
    const auto seedCount = std::count_if(seeds.begin(), seeds.end(), onBoard);
    std::vector<Coord> queue;
    queue.reserve(static_cast<size_t>(seedCount) + static_cast<size_t>(std::max(0, _cols * _rows)));
    std::copy_if(seeds.begin(), seeds.end(), std::back_inserter(queue), onBoard);

    _visited.fill(0);
    for (size_t head = 0; head < queue.size(); ++head) {
        const Coord c = queue[head];
        visit(c.x, c.y);
        forEachNeighbour(*this, c.x, c.y, [&](int nx, int ny) {
            int32_t& mark = _visited[ny * kBoardStride + nx];
            if (mark == 1) {
                return;
            }
            if (filter(nx, ny)) {
                queue.push_back({nx, ny});
            } else {
                visit(nx, ny);
            }
            mark = 1;
        });
    }
}

void GameData::visitAllWhirl(Coord centre, const CellPredicate& fn) const {
    if (_cols <= 0 || _rows <= 0) {
        return;
    }
    // 64-bit so that far-off centres cannot overflow.
    const int64_t cx = centre.x;
    const int64_t cy = centre.y;
    const int64_t lastX = _cols - 1;
    const int64_t lastY = _rows - 1;
    const int64_t count = std::max({cx, lastX - cx, cy, lastY - cy});
    // Ring i holds the cells at distance i + 1; rings nearer than the board's
    // nearest cell hold none and are skipped, which keeps far centres cheap.
    const int64_t nearest =
        std::max(std::max<int64_t>({-cx, cx - lastX, 0}), std::max<int64_t>({-cy, cy - lastY, 0}));

    const auto call = [&fn](int64_t x, int64_t y) { return fn(static_cast<int>(x), static_cast<int>(y)); };
    for (int64_t i = std::max<int64_t>(nearest - 1, 0); i < count; ++i) {
        const int64_t top = cy + i + 1;
        const int64_t right = cx + i + 1;
        const int64_t bottom = cy - i - 1;
        const int64_t left = cx - i - 1;
        // Each side is clamped to the board: cells off the board are skipped
        // without a call, so clamping keeps the order of the calls.
        if (top >= 0 && top <= lastY) {
            for (int64_t x = std::max<int64_t>(cx - i, 0); x <= std::min(right, lastX); ++x) {
                if (!call(x, top)) {
                    return;
                }
            }
        }
        if (right >= 0 && right <= lastX) {
            for (int64_t y = std::min(cy + i, lastY); y >= std::max<int64_t>(bottom, 0); --y) {
                if (!call(right, y)) {
                    return;
                }
            }
        }
        if (bottom >= 0 && bottom <= lastY) {
            for (int64_t x = std::min(cx + i, lastX); x >= std::max<int64_t>(left, 0); --x) {
                if (!call(x, bottom)) {
                    return;
                }
            }
        }
        if (left >= 0 && left <= lastX) {
            for (int64_t y = std::max<int64_t>(cy - i, 0); y <= std::min(top, lastY); ++y) {
                if (!call(left, y)) {
                    return;
                }
            }
        }
    }
}
