// GameSheet: the keyboard's cell cursor.

#include <algorithm>
#include <climits>

#include "minefield/cell_geometry.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "ui/focus_frame.h"

bool GameSheet::isCursorShown() const {
    return _cursorFrame && _cursorFrame->isVisible();
}

// The frame is kept for reuse; before the first key there is none to hide.
void GameSheet::hideCursor() {
    if (_cursorFrame) {
        _cursorFrame->setVisible(false);
    }
}

bool GameSheet::cursorWasShown() {
    if (isCursorShown()) {
        return true;
    }
    if (!_cursorFrame) {
        engine::RefPtr<engine::Node> frame = FocusFrame::create();
        FocusFrame::fit(frame.get(), engine::Size(kCellUnits, kCellUnits));
        // The plain pointer is taken before the move empties `frame`; from then on the sheet's
        // children own it.
        _cursorFrame = frame.get();
        addChild(std::move(frame), INT_MAX);
        // Set only when the frame is made, so a cursor hidden and shown again returns to its last
        // cell. Nine columns start it in column 4.
        _cursor = {_cols / 2, _rows / 2};
    }
    _cursorFrame->setVisible(true);
    placeCursorFrame();
    return false;
}

void GameSheet::placeCursorFrame() {
    // The cell's lower left corner in the sheet's own units: column 2 starts at 10 + 128 = 138.
    _cursorFrame->setPosition(kSheetBorder + kCellUnits * float(_cursor.x),
                              kSheetBorder + kCellUnits * float(_cursor.y));
    _zone->keepInView(cursorCentre(), kCellUnits * getScaleX());
}

// The result includes the current zoom and scroll, so it must be computed again after either
// changes.
engine::Vec2 GameSheet::cursorCentre() const {
    return convertToWorldSpace(engine::Vec2(kSheetBorder + kCellUnits * (float(_cursor.x) + 0.5f),
                                            kSheetBorder + kCellUnits * (float(_cursor.y) + 0.5f)));
}

void GameSheet::moveCursor(int dx, int dy) {
    if (cursorWasShown()) {
        // At an edge the cell stays the same, but placing the frame again still scrolls it into
        // view.
        _cursor = {std::clamp(_cursor.x + dx, 0, _cols - 1), std::clamp(_cursor.y + dy, 0, _rows - 1)};
        placeCursorFrame();
    }
}

void GameSheet::cursorTap() {
    if (!cursorWasShown()) {
        return;
    }
    if (_board.isOver()) {
        if (_zone->onTouchAfterOver) {
            _zone->onTouchAfterOver();
        }
        return;
    }
    touchCellEnd(_cursor.x, _cursor.y);
}

void GameSheet::cursorFlag() {
    if (cursorWasShown()) {
        touchCellHoldEnd(_cursor.x, _cursor.y);
    }
}

void GameSheet::cursorChord() {
    if (!cursorWasShown()) {
        return;
    }
    if (_board.isOver()) {
        if (_zone->onTouchAfterOver) {
            _zone->onTouchAfterOver();
        }
    } else if (_board.state(_cursor.x, _cursor.y) == GameCell::OPEN) {
        // The dig rule is called directly, so the click mode has no say here.
        touchCellEndInDigMode(_cursor.x, _cursor.y);
    }
}
