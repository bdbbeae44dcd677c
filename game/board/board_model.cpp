/*
 * Plays one game by changing cell states over the dealt numbers and returning each change for
 * display. dig opens cells at once; its blanks are meant for floodOrder and its mines for lose.
 * Both of those only plan, and the caller then passes the planned cells one by one to openFlooded
 * or reveal. win and lose set _over, which isWon checks but the taps do not.
 */
#include "board/board_model.h"

#include "board/assert_para.h"

void BoardModel::deal(int cols, int rows, int mines, Deal deal) {
    // Changes the local copies, so the stored mine count and the dealt board both get the clamped
    // values.
    assertPara(cols, rows, mines);
    _mineCount = mines;
    _data.initData(cols, rows, mines, deal);
    _states.fill(CellState::NORMAL);
    _over = false;
}

BoardModel::Change BoardModel::set(int x, int y, CellState to, int32_t number) {
    CellState& state = at(x, y);
    // Taken before the assignment: state is a reference into the board, and the old value would be
    // lost.
    const Change change{{x, y}, state, to, number};
    state = to;
    return change;
}

BoardModel::Changes BoardModel::press(int x, int y) {
    Changes changes;
    const CellState current = state(x, y);
    // A cell already pressed is reported again, from PRESS to PRESS.
    if (current == CellState::NORMAL || current == CellState::PRESS) {
        changes.push_back(set(x, y, CellState::PRESS));
    } else if (current == CellState::OPEN) {
        _data.visitCellAround(x, y, [&](int nx, int ny) {
            if (state(nx, ny) == CellState::NORMAL) {
                changes.push_back(set(nx, ny, CellState::PRESS));
            }
        });
    }
    return changes;
}

BoardModel::Changes BoardModel::releasePressed() {
    Changes changes;
    for (int y = 0; y < rows(); ++y) {
        for (int x = 0; x < cols(); ++x) {
            if (state(x, y) == CellState::PRESS) {
                changes.push_back(set(x, y, CellState::NORMAL));
            }
        }
    }
    return changes;
}

BoardModel::Change BoardModel::open(int x, int y) {
    const int32_t value = _data.valueAt(x, y);
    // A value of -1 marks a mine; other values are the number of mines around the cell.
    return value == -1 ? set(x, y, CellState::MINE_HIT) : set(x, y, CellState::OPEN, value);
}

BoardModel::Dig BoardModel::dig(int x, int y) {
    Dig dig;
    const auto openOne = [&](int cx, int cy) {
        dig.opened.push_back(open(cx, cy));
        const int32_t value = _data.valueAt(cx, cy);
        if (value == 0) {
            dig.blanks.push_back({cx, cy});
        } else if (value == -1) {
            dig.mines.push_back({cx, cy});
        }
    };
    const CellState current = state(x, y);
    // A question-marked cell does not open when tapped itself, but a chord next to it opens it,
    // because isOpenable includes QUESTION.
    if (current == CellState::NORMAL || current == CellState::PRESS) {
        openOne(x, y);
    } else if (current == CellState::OPEN) {
        int flags = 0;
        _data.visitCellAround(x, y,
                              [&](int nx, int ny) { flags += state(nx, ny) == CellState::FLAG ? 1 : 0; });
        // A 2 with two flags around it opens its other closed neighbours. If one of those flags is
        // wrong, a mine opens too and lands in dig.mines. An open 0 with no flags around it also
        // matches.
        if (flags == _data.valueAt(x, y)) {
            _data.visitCellAround(x, y, [&](int nx, int ny) {
                if (isOpenable(state(nx, ny))) {
                    openOne(nx, ny);
                }
            });
        }
    }
    return dig;
}

std::vector<Coord> BoardModel::floodOrder(const std::vector<Coord>& blanks) {
    std::vector<Coord> order;
    _data.visitCellAroundRecursive(
        blanks, [this](int x, int y) { return _data.valueAt(x, y) == 0 && isOpenable(state(x, y)); },
        [&order](int x, int y) {
            // Collected without a look at the state, so the plan may hold cells that must not
            // open; openFlooded tests each one when its turn comes.
            order.push_back({x, y});
        });
    return order;
}

std::optional<BoardModel::Change> BoardModel::openFlooded(int x, int y) {
    if (!isOpenable(state(x, y))) {
        return std::nullopt;
    }
    return open(x, y);
}

std::optional<BoardModel::Change> BoardModel::flagTap(int x, int y) {
    const CellState current = state(x, y);
    // A question mark counts as openable, so it goes straight to FLAG here, while hold takes it
    // back to NORMAL.
    if (isOpenable(current)) {
        return set(x, y, CellState::FLAG);
    }
    if (current == CellState::FLAG) {
        return set(x, y, CellState::NORMAL);
    }
    return std::nullopt;
}

std::optional<BoardModel::Change> BoardModel::questionTap(int x, int y) {
    const CellState current = state(x, y);
    if (current == CellState::NORMAL || current == CellState::PRESS || current == CellState::FLAG) {
        return set(x, y, CellState::QUESTION);
    }
    if (current == CellState::QUESTION) {
        return set(x, y, CellState::NORMAL);
    }
    return std::nullopt;
}

std::optional<BoardModel::Change> BoardModel::hold(int x, int y) {
    switch (state(x, y)) {
        case CellState::NORMAL:
        // Press feedback may already have turned the held cell to PRESS, so it counts as unmarked.
        case CellState::PRESS:
            return set(x, y, CellState::FLAG);
        case CellState::FLAG:
            return set(x, y, CellState::QUESTION);
        case CellState::QUESTION:
            return set(x, y, CellState::NORMAL);
        default:
            return std::nullopt;
    }
}

// Counted afresh from the states at each call: 10 mines and 12 flags give -2.
int BoardModel::remainingMines() const {
    int flags = 0;
    for (int y = 0; y < rows(); ++y) {
        for (int x = 0; x < cols(); ++x) {
            flags += state(x, y) == CellState::FLAG ? 1 : 0;
        }
    }
    return _mineCount - flags;
}

bool BoardModel::isWon() const {
    if (_over) {
        return false;
    }
    for (int y = 0; y < rows(); ++y) {
        for (int x = 0; x < cols(); ++x) {
            // Flags play no part. An opened mine does not fail this test either; the game stops
            // counting as winnable only once lose has set _over.
            if (!_data.isMine(x, y) && state(x, y) != CellState::OPEN) {
                return false;
            }
        }
    }
    return true;
}

BoardModel::Changes BoardModel::win() {
    _over = true;
    Changes flags;
    for (int y = 0; y < rows(); ++y) {
        for (int x = 0; x < cols(); ++x) {
            if (_data.isMine(x, y) && state(x, y) != CellState::FLAG) {
                flags.push_back(set(x, y, CellState::FLAG));
            }
        }
    }
    return flags;
}

BoardModel::Changes BoardModel::lose(const std::vector<Coord>* mines) {
    _over = true;
    Changes reveal;
    // Without an opened mine the game still ends, but there is nothing to reveal.
    if (!mines || mines->empty()) {
        return reveal;
    }
    _data.visitAllWhirl(mines->front(), [&](int x, int y) {
        const bool isMine = _data.isMine(x, y);
        const CellState current = state(x, y);
        if (current == CellState::FLAG && !isMine) {
            // Only planned: the change is listed without calling set, and its from value is the
            // state at this moment.
            reveal.push_back({{x, y}, current, CellState::ERROR});
        } else if (isMine && current != CellState::FLAG && current != CellState::MINE_HIT) {
            reveal.push_back({{x, y}, current, CellState::MINE});
        }
        // Keeps the spiral going over the whole board; returning false would end it, as
        // findOpeningArea does.
        return true;
    });
    return reveal;
}

void BoardModel::reveal(const Change& change) {
    set(change.cell.x, change.cell.y, change.to);
}

std::optional<Coord> BoardModel::findOpeningArea(Coord start) const {
    std::optional<Coord> found;
    _data.visitAllWhirl(start, [&](int x, int y) {
        if (_data.valueAt(x, y) != 0) {
            return true;
        }
        // A lone blank would open no more than its own ring of numbers, so a second blank has to
        // touch it.
        bool blankNeighbour = false;
        _data.visitCellAround(
            x, y, [&](int nx, int ny) { blankNeighbour = blankNeighbour || _data.valueAt(nx, ny) == 0; });
        if (!blankNeighbour) {
            return true;
        }
        found = Coord{x, y};
        // Stops at the first match in spiral order; if no two blanks touch, the result stays
        // empty.
        return false;
    });
    return found;
}
