#pragma once

// Board limits shared by every layer that holds a board: at most 30 columns
// and 30 rows, and per-cell arrays of 900 entries indexed y * kBoardStride + x
// whatever the board's real width.
inline constexpr int kMaxBoardCols = 30;
inline constexpr int kMaxBoardRows = 30;
inline constexpr int kBoardStride = kMaxBoardCols;
inline constexpr int kBoardCells = kMaxBoardCols * kMaxBoardRows;

// Clamps board parameters in place: cols and rows to at most 30, then mines to
// at most cols * rows of the clamped size. There are no lower bounds: zero or
// negative values pass unchanged, and the board model treats a board with a
// non-positive side as one without cells.
void assertPara(int& cols, int& rows, int& mines);
