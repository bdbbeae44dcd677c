#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/coord.h"
#include "board/game_data.h"

// What a cell is in play. The values are fixed (the cell picture shows them
// by number).
enum class CellState : int32_t {
    NORMAL = 0,    // closed, unmarked
    PRESS = 1,     // closed, shown pressed
    FLAG = 2,      // closed, flagged
    QUESTION = 3,  // closed, question-marked
    OPEN = 4,      // opened: its number, or nothing
    MINE = 5,      // a mine revealed after a loss
    MINE_HIT = 6,  // the mine that was opened
    ERROR = 7,     // a flag that stood on a mine-free cell, after a loss
};

// The rules of one game on a plain board: the cell states over a dealt board
// (GameData), and the transitions of a tap in each click mode, a long press,
// a chord, a flood, a win and a loss. Each transition changes the states and
// reports what it changed, so that a display can follow; nothing here draws,
// waits or plays a sound.
//
// A flood and a loss reveal are told as a plan first (floodOrder, lose) and
// carried out cell by cell later (openFlooded, reveal), because the player
// sees them unfold over time and may act on cells they have not reached yet.
// Main thread only.
class BoardModel {
public:
    struct Change {
        Coord cell;
        CellState from;
        CellState to;
        int32_t number = 0;  // for OPEN: the mines around the cell
    };
    using Changes = std::vector<Change>;

    // What the dig rule did.
    struct Dig {
        Changes opened;             // in opening order (MINE_HIT for a mine)
        std::vector<Coord> blanks;  // opened cells without a mine around: where a flood starts
        std::vector<Coord> mines;   // opened mines: the game is lost
    };

    // Deals a new board (parameters clamped by assertPara), every cell
    // NORMAL, the game running.
    void deal(int cols, int rows, int mines, Deal deal);

    int cols() const { return _data._cols; }
    int rows() const { return _data._rows; }
    // The mines the player looks for (after clamping; never below what was asked).
    int mineCount() const { return _mineCount; }
    CellState state(int x, int y) const { return _states[size_t(y * kBoardStride + x)]; }
    bool isOver() const { return _over; }
    const GameData& data() const { return _data; }
    // For a test that lays its own mines after the deal.
    GameData& data() { return _data; }
    void setMineCount(int mines) { _mineCount = mines; }
    // Sets a state outside the rules, to lay out a position to play from.
    void place(int x, int y, CellState state) { at(x, y) = state; }

    // Closed and not flagged: what the dig rule and the flood may open.
    static bool isOpenable(CellState state) {
        return state == CellState::NORMAL || state == CellState::PRESS || state == CellState::QUESTION;
    }

    // Press feedback: a closed unmarked cell shows pressed; an opened one
    // shows its NORMAL neighbours pressed.
    Changes press(int x, int y);
    // Every pressed cell back to NORMAL.
    Changes releasePressed();

    // Opens (x, y) whatever it shows: MINE_HIT on a mine, else OPEN.
    Change open(int x, int y);
    // The dig rule: a closed unmarked cell opens; an opened cell whose
    // number equals the flags around it opens every openable neighbour (the
    // chord). Nothing else changes.
    Dig dig(int x, int y);
    // The cells a flood from `blanks` reaches, in opening order: breadth
    // first through openable blank cells, each with its ring of neighbours.
    // Nothing changes yet; see openFlooded.
    std::vector<Coord> floodOrder(const std::vector<Coord>& blanks);
    // The flood reaches (x, y): it opens unless it was flagged or opened
    // since the flood was planned.
    std::optional<Change> openFlooded(int x, int y);

    // A tap in flag mode: an openable cell becomes FLAG, a flag NORMAL.
    std::optional<Change> flagTap(int x, int y);
    // A tap in question mode: a closed unmarked or flagged cell becomes
    // QUESTION, a question mark NORMAL.
    std::optional<Change> questionTap(int x, int y);
    // A long press or right click: a closed unmarked cell becomes FLAG, a
    // flag QUESTION, a question mark NORMAL. Also after the game has ended.
    std::optional<Change> hold(int x, int y);

    // Mines minus flags; may be negative.
    int remainingMines() const;
    // The game runs and every mine-free cell is open.
    bool isWon() const;
    // Ends the game as won: every mine not flagged yet becomes FLAG.
    Changes win();
    // Ends the game as lost. With the mines just opened (null or empty for a
    // time-out): the reveal, spiralling out from the first of them, of every
    // mine not flagged or hit (MINE) and every flag on a mine-free cell
    // (ERROR), in order. The states change as each is carried out (reveal).
    Changes lose(const std::vector<Coord>* mines);
    // Carries out one step of a loss reveal.
    void reveal(const Change& change);

    // A blank cell next to another blank one, searched in a spiral from
    // `start` (which may lie off the board): where a first region can open.
    std::optional<Coord> findOpeningArea(Coord start) const;

private:
    CellState& at(int x, int y) { return _states[size_t(y * kBoardStride + x)]; }
    Change set(int x, int y, CellState to, int32_t number = 0);

    GameData _data;
    std::array<CellState, kBoardCells> _states{};
    int32_t _mineCount = 0;
    bool _over = false;
};
