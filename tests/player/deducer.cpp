/*
 * Turns a view of the board into moves by treating each opened number as a count of mines over its
 * closed neighbours. constraints builds that list for both entry points. deduce tries single
 * numbers, then pairs, then the board total, and returns at the first stage that yields something,
 * with Found gathering the moves. safestGuess ranks the closed cells by estimated risk instead and
 * looks for no certain moves, so it belongs after a deduce that came back empty.
 */
#include "deducer.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>

namespace player {
namespace {

template <class Visit>
void forNeighbours(const View& view, Coord c, Visit visit) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = c.x + dx;
            const int y = c.y + dy;
            if ((dx || dy) && x >= 0 && y >= 0 && x < view.cols && y < view.rows) {
                visit(Coord{x, y});
            }
        }
    }
}

// What an opened number still asks of its closed unflagged neighbours.
struct Constraint {
    Coord at;
    std::vector<int> unknown;  // indices y * cols + x, sorted
    int minesLeft = 0;
    int flags = 0;
};

std::vector<Constraint> constraints(const View& view) {
    std::vector<Constraint> out;
    for (int y = 0; y < view.rows; ++y) {
        for (int x = 0; x < view.cols; ++x) {
            const SeenCell& cell = view.at(x, y);
            if (cell.kind != SeenCell::OPEN || cell.number == 0) {
                continue;
            }
            Constraint k{{x, y}, {}, cell.number, 0};
            forNeighbours(view, {x, y}, [&](Coord n) {
                const SeenCell::Kind kind = view.at(n.x, n.y).kind;
                if (kind == SeenCell::FLAG) {
                    ++k.flags;
                } else if (kind == SeenCell::CLOSED) {
                    // Neighbours arrive row by row with x rising, so the indices are pushed in
                    // ascending order, which std::set_difference in minus relies on.
                    k.unknown.push_back(n.y * view.cols + n.x);
                }
            });
            k.minesLeft = cell.number - k.flags;
            // A number without closed neighbours asks nothing more, and dropping it keeps the
            // division by unknown.size() in safestGuess away from zero.
            if (!k.unknown.empty()) {
                out.push_back(std::move(k));
            }
        }
    }
    return out;
}

std::vector<int> minus(const std::vector<int>& a, const std::vector<int>& b) {
    std::vector<int> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// The sets merge cells that several numbers prove, and moves lists chords first, then flags and
// digs in index order. The view is held by reference and has to outlive this object.
class Found {
public:
    explicit Found(const View& view) : _view(view) {}
    void safe(int index) { _safe.insert(index); }
    void mine(int index) { _mines.insert(index); }
    void chord(Coord at) { _chords.push_back(at); }
    std::vector<Move> moves() const {
        std::vector<Move> out;
        for (Coord c : _chords) {
            out.push_back({Move::CHORD, c, false});
        }
        for (int i : _mines) {
            out.push_back({Move::FLAG, coord(i), false});
        }
        for (int i : _safe) {
            // A cell that ended up in both sets is flagged and not dug.
            if (!_mines.count(i)) {
                out.push_back({Move::DIG, coord(i), false});
            }
        }
        return out;
    }
    bool empty() const { return _safe.empty() && _mines.empty() && _chords.empty(); }

private:
    Coord coord(int i) const { return {i % _view.cols, i / _view.cols}; }
    const View& _view;
    std::set<int> _safe;
    std::set<int> _mines;
    std::vector<Coord> _chords;
};

}  // namespace

std::vector<Move> deduce(const View& view) {
    const std::vector<Constraint> all = constraints(view);
    Found found(view);
    // Single cell: every flag found (one chord opens the rest), or every
    // closed neighbour a mine.
    for (const Constraint& k : all) {
        // A constraint exists only while closed neighbours remain, so this chord has something to
        // open.
        if (k.minesLeft == 0) {
            found.chord(k.at);
        } else if (k.minesLeft == int(k.unknown.size())) {
            for (int i : k.unknown) {
                found.mine(i);
            }
        }
    }
    if (!found.empty()) {
        return found.moves();
    }
    // Pairs: when A's own cells can hold only as many mines as A needs beyond
    // what the shared cells can give, A's own cells are mines and B's own safe.
    for (const Constraint& a : all) {
        for (const Constraint& b : all) {
            // Two numbers can share a neighbour only when they are at most 2 apart on each axis,
            // so other pairs are skipped before the set work. The rule is not symmetric, which is
            // why both orders of a pair are visited.
            if (&a == &b || std::abs(a.at.x - b.at.x) > 2 || std::abs(a.at.y - b.at.y) > 2) {
                continue;
            }
            const std::vector<int> onlyA = minus(a.unknown, b.unknown);
            const std::vector<int> onlyB = minus(b.unknown, a.unknown);
            if (onlyA.size() == a.unknown.size()) {
                continue;  // nothing shared
            }
            // A 2 over three closed cells beside a 1 over two of them gives 2 - 1 = 1, the size of
            // onlyA, so the third cell is a mine. If a 1 has two closed cells, both shared with a
            // 1 that has four, onlyA is empty and 1 - 1 = 0, so the other two cells are safe.
            if (a.minesLeft - b.minesLeft == int(onlyA.size())) {
                for (int i : onlyA) {
                    found.mine(i);
                }
                for (int i : onlyB) {
                    found.safe(i);
                }
            }
        }
    }
    if (!found.empty()) {
        return found.moves();
    }
    // The whole board: the mines left fill every closed cell, or none.
    int flags = 0;
    std::vector<int> closed;
    for (size_t i = 0; i < view.cells.size(); ++i) {
        flags += view.cells[i].kind == SeenCell::FLAG ? 1 : 0;
        if (view.cells[i].kind == SeenCell::CLOSED) {
            closed.push_back(int(i));
        }
    }
    // Flags count as mines found: 10 mines and 8 flags leave 2, so if just two cells are closed,
    // both are mines.
    const int left = view.mines - flags;
    for (int i : closed) {
        if (left == 0) {
            found.safe(i);
        } else if (left == int(closed.size())) {
            found.mine(i);
        }
    }
    return found.moves();
}

Move safestGuess(const View& view, std::mt19937& random) {
    const std::vector<Constraint> all = constraints(view);
    int flags = 0;
    int closed = 0;
    for (const SeenCell& cell : view.cells) {
        flags += cell.kind == SeenCell::FLAG ? 1 : 0;
        closed += cell.kind == SeenCell::CLOSED ? 1 : 0;
    }
    // A cell next to numbers takes the highest share its numbers ask of it;
    // any other the density of the mines left.
    const double density = closed ? double(view.mines - flags) / closed : 1.0;
    // Minus one marks cells that no number borders; they take the density further down.
    std::vector<double> risk(view.cells.size(), -1.0);
    for (const Constraint& k : all) {
        const double share = double(k.minesLeft) / double(k.unknown.size());
        for (int i : k.unknown) {
            // A cell shared by a 1 with four closed neighbours and a 2 with three takes max(0.25,
            // 0.67), the more cautious figure.
            risk[size_t(i)] = std::max(risk[size_t(i)], share);
        }
    }
    std::vector<Coord> best;
    double bestRisk = 2.0;
    int bestClosedAround = 9;
    for (int y = 0; y < view.rows; ++y) {
        for (int x = 0; x < view.cols; ++x) {
            const size_t i = size_t(y * view.cols + x);
            if (view.cells[i].kind != SeenCell::CLOSED) {
                continue;
            }
            const double r = risk[i] < 0 ? density : risk[i];
            int closedAround = 0;
            forNeighbours(view, {x, y}, [&](Coord n) {
                closedAround += view.at(n.x, n.y).kind == SeenCell::CLOSED ? 1 : 0;
            });
            // Risks within 1e-9 count as a tie, so rounding in the divisions does not decide. A
            // strictly better cell discards the earlier picks, and an equal one joins them below.
            const bool lower =
                r < bestRisk - 1e-9 || (r < bestRisk + 1e-9 && closedAround < bestClosedAround);
            if (lower) {
                best.clear();
                bestRisk = r;
                bestClosedAround = closedAround;
            }
            if (lower || (std::abs(r - bestRisk) < 1e-9 && closedAround == bestClosedAround)) {
                best.push_back({x, y});
            }
        }
    }
    // The required closed cell keeps best non-empty, which both the remainder and the index need.
    return {Move::DIG, best[random() % best.size()], true};
}

}  // namespace player
