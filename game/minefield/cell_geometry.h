#pragma once

// The board's geometry on the screen, in sheet units: every cell is drawn
// kCellUnits square, cell (x, y) at (kCellUnits x, kCellUnits y) with row 0 at
// the bottom, inside a border of kSheetBorder around the cells.
inline constexpr float kCellUnits = 64.0f;
inline constexpr float kSheetBorder = 10.0f;
