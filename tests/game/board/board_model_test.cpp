// The rules of play on the board model alone: no stage, no sprites.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/board_model.h"

namespace {

using S = CellState;

// A board laid out by `rows`, written top row first: '*' a mine, anything
// else mine-free.
BoardModel boardOf(const std::vector<std::string>& rows) {
    const int height = int(rows.size());
    // The first row sets the width for them all, so rows must not be empty and its strings must be
    // equally long.
    const int width = int(rows.front().size());
    BoardModel board;
    // A plain endless deal lays its mines at once, so a count of 0 gives an empty board already in
    // play, and no later dig lays mines over the ones set below.
    board.deal(width, height, 0, Deal::endless());
    int mines = 0;
    for (int r = 0; r < height; ++r) {
        for (int x = 0; x < width; ++x) {
            if (rows[size_t(r)][size_t(x)] == '*') {
                // Row 0 is the top of the board and so has the highest y: on a board 3 high, row 0
                // goes to y = 2 and row 2 to y = 0.
                board.data().setMine(x, height - 1 - r);
                ++mines;
            }
        }
    }
    // The deal left the count at 0, so the number of mines set by hand is stored here;
    // remainingMines depends on it.
    board.setMineCount(mines);
    return board;
}

// The states, top row first: '.' closed, 'p' pressed, 'F' flag, '?' question
// mark, the number of an opened cell ('0' blank), '*' revealed mine, 'X' the
// mine hit, 'E' a wrong flag.
std::vector<std::string> picture(const BoardModel& board) {
    std::vector<std::string> rows;
    for (int y = board.rows() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < board.cols(); ++x) {
            switch (board.state(x, y)) {
                case S::NORMAL:
                    row += '.';
                    break;
                case S::PRESS:
                    row += 'p';
                    break;
                case S::FLAG:
                    row += 'F';
                    break;
                case S::QUESTION:
                    row += '?';
                    break;
                case S::OPEN:
                    row += char('0' + board.data().valueAt(x, y));
                    break;
                case S::MINE:
                    row += '*';
                    break;
                case S::MINE_HIT:
                    row += 'X';
                    break;
                case S::ERROR:
                    row += 'E';
                    break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Carries a whole flood out at once.
void flood(BoardModel& board, const std::vector<Coord>& blanks) {
    // The seeds are the blanks that dig has already opened. openFlooded looks at each cell again
    // when its turn comes, so one that is open or flagged by then is left alone.
    for (const Coord& c : board.floodOrder(blanks)) {
        board.openFlooded(c.x, c.y);
    }
}

TEST(BoardModel, MarksCycleByTheKindOfTouch) {
    using Touch = std::optional<BoardModel::Change> (BoardModel::*)(int, int);
    struct Case {
        const char* name;
        Touch touch;
        S before;
        std::optional<S> after;  // none: nothing changes
    };
    // A tap puts its own mark over any other closed state and clears the cell if that mark is
    // already there. A hold instead steps from none to flag, to question mark and back to none.
    const Case cases[] = {
        {"flag tap", &BoardModel::flagTap, S::NORMAL, S::FLAG},
        {"flag tap", &BoardModel::flagTap, S::PRESS, S::FLAG},
        {"flag tap", &BoardModel::flagTap, S::QUESTION, S::FLAG},
        {"flag tap", &BoardModel::flagTap, S::FLAG, S::NORMAL},
        {"flag tap", &BoardModel::flagTap, S::OPEN, std::nullopt},
        {"question tap", &BoardModel::questionTap, S::NORMAL, S::QUESTION},
        {"question tap", &BoardModel::questionTap, S::PRESS, S::QUESTION},
        {"question tap", &BoardModel::questionTap, S::FLAG, S::QUESTION},
        {"question tap", &BoardModel::questionTap, S::QUESTION, S::NORMAL},
        {"question tap", &BoardModel::questionTap, S::OPEN, std::nullopt},
        {"hold", &BoardModel::hold, S::NORMAL, S::FLAG},
        {"hold", &BoardModel::hold, S::PRESS, S::FLAG},
        {"hold", &BoardModel::hold, S::FLAG, S::QUESTION},
        {"hold", &BoardModel::hold, S::QUESTION, S::NORMAL},
        {"hold", &BoardModel::hold, S::OPEN, std::nullopt},
        {"hold", &BoardModel::hold, S::MINE, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " on state " << int(c.before));
        BoardModel board = boardOf({"*.", ".."});
        // (1, 0) is the bottom right cell and has no mine. place puts it straight into the state
        // under test, so even MINE, which none of these touches leads to, can be tried.
        board.place(1, 0, c.before);
        const std::optional<BoardModel::Change> change = (board.*c.touch)(1, 0);
        ASSERT_EQ(change.has_value(), c.after.has_value());
        EXPECT_EQ(board.state(1, 0), c.after.value_or(c.before));
        if (change) {
            EXPECT_EQ(change->cell, (Coord{1, 0}));
            EXPECT_EQ(change->from, c.before);
            EXPECT_EQ(change->to, *c.after);
        }
    }
}

// On an opened number dig works as a chord: once the flags around it match the number, it opens
// the other closed neighbours. With a 1 at (1, 1) and a flag on (0, 2), the second dig opens seven
// cells. Five are blank and come back as flood seeds, while (1, 2) and (0, 1) show 1.
TEST(BoardModel, DiggingOpensChordsAndFloods) {
    struct Step {
        char kind;  // 'd' dig, 'f' flag tap, 'q' question tap
        Coord at;
    };
    struct Case {
        const char* name;
        std::vector<std::string> mines;
        std::vector<Step> steps;
        std::vector<std::string> expected;
        int blanks;  // flood seeds reported by the last dig
        int minesHit;
    };
    const Case cases[] = {
        {"a number opens alone", {"*..", "...", "..."}, {{'d', {1, 1}}}, {"...", ".1.", "..."}, 0, 0},
        {"a flag is not dug",
         {"*..", "...", "..."},
         {{'f', {1, 1}}, {'d', {1, 1}}},
         {"...", ".F.", "..."},
         0,
         0},
        {"a question mark is not dug",
         {"*..", "...", "..."},
         {{'q', {1, 1}}, {'d', {1, 1}}},
         {"...", ".?.", "..."},
         0,
         0},
        {"a mine is hit", {"*..", "...", "..."}, {{'d', {0, 2}}}, {"X..", "...", "..."}, 0, 1},
        {"a blank floods its region and the numbers around it",
         {"*...", "....", "....", "...*"},
         {{'d', {0, 0}}},
         {".100", "1100", "0011", "001."},
         1,
         0},
        {"a flood stops at flags and opens question marks",
         {"....", "....", "....", "...*"},
         {{'f', {1, 2}}, {'q', {2, 2}}, {'d', {0, 0}}},
         {"0000", "0F00", "0011", "001."},
         1,
         0},
        {"a chord with too few flags opens nothing",
         {"*..", "...", "..."},
         {{'d', {1, 1}}, {'d', {1, 1}}},
         {"...", ".1.", "..."},
         0,
         0},
        {"a chord whose flags match opens the rest",
         {"*..", "...", "..."},
         {{'d', {1, 1}}, {'f', {0, 2}}, {'d', {1, 1}}},
         {"F10", "110", "000"},
         5,
         0},
        {"a chord on a wrong flag hits the mine",
         {"*..", "...", "..."},
         {{'d', {1, 1}}, {'f', {1, 2}}, {'d', {1, 1}}},
         {"XF0", "110", "000"},
         5,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardModel board = boardOf(c.mines);
        // Keeps the result of the latest dig only; the flag and question taps do not touch it. In
        // the chord cases the counts checked below are therefore those of the second dig.
        BoardModel::Dig last;
        for (const Step& step : c.steps) {
            if (step.kind == 'f') {
                board.flagTap(step.at.x, step.at.y);
            } else if (step.kind == 'q') {
                board.questionTap(step.at.x, step.at.y);
            } else {
                last = board.dig(step.at.x, step.at.y);
                // The flood runs through before the next step, as the player waits for it.
                if (last.mines.empty()) {
                    // Skipped once a mine is hit. The wrong-flag case still shows a full picture,
                    // because the chord itself has opened all seven unflagged neighbours, the mine
                    // among them.
                    flood(board, last.blanks);
                }
            }
        }
        EXPECT_EQ(picture(board), c.expected);
        EXPECT_EQ(int(last.blanks.size()), c.blanks);
        EXPECT_EQ(int(last.mines.size()), c.minesHit);
    }
}

TEST(BoardModel, AFloodLeavesCellsMarkedOrOpenedAfterItWasPlanned) {
    BoardModel board = boardOf({"....", "....", "...*"});
    const BoardModel::Dig dig = board.dig(0, 0);
    const std::vector<Coord> order = board.floodOrder(dig.blanks);
    EXPECT_EQ(picture(board), (std::vector<std::string>{"....", "....", "0..."}));
    board.flagTap(0, 2);  // while the flood is on its way
    for (const Coord& c : order) {
        const auto opened = board.openFlooded(c.x, c.y);
        // The order was fixed before the flag went down, so openFlooded has to check the state
        // itself. It returns nothing for the flagged corner, nor for (0, 0), which dig had already
        // opened.
        EXPECT_EQ(opened.has_value(), !(c == Coord{0, 2}) && !(c == Coord{0, 0}));
    }
    EXPECT_EQ(picture(board), (std::vector<std::string>{"F000", "0011", "001."}));
}

TEST(BoardModel, PressShowsWhatATapWouldTouch) {
    BoardModel board = boardOf({"*..", "...", "..."});
    EXPECT_EQ(board.press(2, 0).size(), 1u);
    board.releasePressed();
    board.dig(1, 1);
    // The flag keeps (0, 2) out of the press below: eight neighbours less this one leave seven.
    board.flagTap(0, 2);
    // On an opened number its closed unmarked neighbours show pressed.
    EXPECT_EQ(board.press(1, 1).size(), 7u);
    EXPECT_EQ(picture(board), (std::vector<std::string>{"Fpp", "p1p", "ppp"}));
    EXPECT_EQ(board.releasePressed().size(), 7u);
    EXPECT_EQ(picture(board), (std::vector<std::string>{"F..", ".1.", "..."}));
}

TEST(BoardModel, WinFlagsTheMinesAndEndsTheGame) {
    BoardModel board = boardOf({"*..", "...", "..*"});
    EXPECT_EQ(board.remainingMines(), 2);
    board.hold(0, 2);
    board.hold(1, 2);  // a wrong flag
    // A flag lowers the count whether or not there is a mine under it: 2 mines less 2 flags is 0,
    // though one flag is wrong.
    EXPECT_EQ(board.remainingMines(), 0);
    board.hold(1, 2);  // a question mark
    board.hold(1, 2);  // and nothing
    // Seven of the nine cells are free of mines and these are six of them, so the win must wait
    // for the last. (0, 0) is blank, but dig opens it alone and no flood is run here.
    for (const Coord c : {Coord{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}) {
        board.dig(c.x, c.y);
        EXPECT_FALSE(board.isWon());
    }
    board.dig(2, 2);
    ASSERT_TRUE(board.isWon());
    const BoardModel::Changes flags = board.win();
    ASSERT_EQ(flags.size(), 1u);  // the mine flagged by the player stays as it is
    EXPECT_EQ(flags.front().cell, (Coord{2, 0}));
    EXPECT_TRUE(board.isOver());
    // isWon holds only between the last dig and win(), which ends the game, so it has to be asked
    // before win() is called.
    EXPECT_FALSE(board.isWon());
    EXPECT_EQ(picture(board), (std::vector<std::string>{"F10", "121", "01F"}));
}

TEST(BoardModel, LossPlansTheRevealOutwardFromTheMineHit) {
    BoardModel board = boardOf({"*...*", ".....", "..*.."});
    board.flagTap(4, 2);  // a right flag stays
    board.flagTap(1, 1);  // a wrong flag turns to a cross
    const BoardModel::Dig dig = board.dig(2, 0);
    ASSERT_EQ(dig.mines.size(), 1u);
    // The mine that was hit is not part of the plan, since dig has already set it to MINE_HIT; its
    // cell is where the spiral starts.
    const BoardModel::Changes reveal = board.lose(&dig.mines);
    EXPECT_TRUE(board.isOver());
    EXPECT_FALSE(board.isWon());
    // Nearest first, along the spiral; nothing shows before it is carried out.
    ASSERT_EQ(reveal.size(), 2u);
    // (1, 1) is one step from the hit at (2, 0) and (0, 2) is two, so the cross comes before the
    // mine.
    EXPECT_EQ(reveal[0].cell, (Coord{1, 1}));
    EXPECT_EQ(reveal[0].to, S::ERROR);
    EXPECT_EQ(reveal[1].cell, (Coord{0, 2}));
    EXPECT_EQ(reveal[1].to, S::MINE);
    EXPECT_EQ(board.state(0, 2), S::NORMAL);
    for (const BoardModel::Change& step : reveal) {
        board.reveal(step);
    }
    EXPECT_EQ(picture(board), (std::vector<std::string>{"*...F", ".E...", "..X.."}));
    EXPECT_TRUE(board.lose(nullptr).empty());  // a time-out reveals nothing
}

// In the first board the mine is at (2, 0), so the centre counts 1 and does not qualify; (1, 2)
// touches no mine and has the blank (0, 2) beside it.
TEST(BoardModel, AnOpeningAreaIsABlankNextToAnotherBlank) {
    // Spiralling out from the centre: the row above comes first.
    EXPECT_EQ(boardOf({"...", "...", "..*"}).findOpeningArea({1, 1}), (Coord{1, 2}));
    // Mines in all four corners leave no blank: each edge cell touches two of them and the centre
    // all four.
    EXPECT_EQ(boardOf({"*.*", "...", "*.*"}).findOpeningArea({1, 1}), std::nullopt);
}

}  // namespace
