/*
 * Caps both sides before the mines, so 40, 40, 1000 becomes 30, 30, 900.
 */
#include "board/assert_para.h"

void assertPara(int& cols, int& rows, int& mines) {
    if (cols > kMaxBoardCols) {
        cols = kMaxBoardCols;
    }
    if (rows > kMaxBoardRows) {
        rows = kMaxBoardRows;
    }
    if (mines > cols * rows) {
        mines = cols * rows;
    }
}
