// GameSheet: touch and mouse input, and zoom.

#include <cmath>

#include "engine/stage.h"
#include "minefield/cell_geometry.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"

namespace {

// Seconds a finger must stay down before the press becomes a long press.
constexpr float kHoldTime = 0.4f;
// A finger that moves more than 16 units (squared: 256) scrolls.
constexpr float kDragThresholdSquared = 256.0f;
// Added to the scale, not multiplied into it: two steps up from 1.0 give 1.4.
constexpr float kWheelStep = 0.2f;
// The same key must be used to schedule and to unschedule, or cancelHold would leave a pending
// hold running.
constexpr const char* kHoldKey = "TouchCellHold";

}  // namespace

// Built on the first call and only switched on or off afterwards, so the handlers are registered
// once. The first call needs the stage.
void GameSheet::setListenerMutiFinger(bool enable) {
    if (!_listenerMutiFinger) {
        _listenerMutiFinger = engine::MultiTouchListener::create();
        _listenerMutiFinger->onTouchesBegan = [this](const auto& touches) { onTouchesBegan(touches); };
        _listenerMutiFinger->onTouchesMoved = [this](const auto& touches) { onTouchesMoved(touches); };
        _listenerMutiFinger->onTouchesEnded = [this](const auto& touches) { onTouchesEnded(touches); };
        _listenerMutiFinger->onTouchesCancelled = [this](const auto&) { onTouchesCancelled(); };
        getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(_listenerMutiFinger, this);
    }
    _listenerMutiFinger->setEnabled(enable);
}

void GameSheet::setListenerGameOverEnable(bool enable) {
    if (!_listenerGameOver) {
        _listenerGameOver = engine::TouchListener::create();
        _listenerGameOver->setSwallowTouches(true);
        // Claiming the touch is what brings its end or cancel to afterOver below.
        _listenerGameOver->onTouchBegan = [](engine::Touch*) { return true; };
        auto afterOver = [this](engine::Touch*) {
            if (_zone->onTouchAfterOver) {
                _zone->onTouchAfterOver();
            }
        };
        _listenerGameOver->onTouchEnded = afterOver;
        _listenerGameOver->onTouchCancelled = afterOver;
        getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(_listenerGameOver, this);
    }
    _listenerGameOver->setEnabled(enable);
}

void GameSheet::setListenerMouseEnable(bool enable) {
    if (!_listenerMouse) {
        _listenerMouse = engine::MouseListener::create();
        _listenerMouse->onMouseDown = [this](const engine::MouseEvent& event) { onMouseDown(event); };
        _listenerMouse->onMouseUp = [this](const engine::MouseEvent& event) { onMouseUp(event); };
        _listenerMouse->onMouseScroll = [this](const engine::MouseEvent& event) { onMouseScroll(event); };
        getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(_listenerMouse, this);
    }
    _listenerMouse->setEnabled(enable);
}

// Writes x and y only on success; on false the caller's values stay as they were.
bool GameSheet::hitCell(const engine::Vec2& world, int& x, int& y) const {
    // Cells scrolled out of the zone's frame lie under the screen's bars and
    // the strip below them: a point there must not reach them.
    if (!_zone->hitTest(world) || !_zone->isClippingParentContainsPoint(world)) {
        return false;
    }
    // The conversion undoes zoom and scroll, so the unscaled cell size divides correctly at any
    // scale: (130, 70) in the layer is cell (2, 1).
    const engine::Vec2 p = _cellLayer->convertToNodeSpace(world);
    // Rounding down matters just outside the board: -0.5 becomes -1 and is rejected, where a plain
    // cast to int would give column 0.
    const float cx = std::floor(p.x / kCellUnits);
    const float cy = std::floor(p.y / kCellUnits);
    // The range is tested on the floats, before the casts, because converting a float that does
    // not fit an int is undefined. The negated form also rejects a value that is not a number.
    if (!(cx >= 0 && cx < float(_cols) && cy >= 0 && cy < float(_rows))) {
        return false;
    }
    x = int(cx);
    y = int(cy);
    return true;
}

void GameSheet::cancelHold() {
    unschedule(kHoldKey);
}

// A finger that misses the board leaves the mode as it was, so it can still start a drag or a
// pinch.
void GameSheet::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    ++_touchCount;
    int x = 0;
    int y = 0;
    if (_touchMode != TOUCH_PINCH && !touches.empty() && hitCell(touches.front()->getLocation(), x, y)) {
        touchCellBegin(x, y);
        _touchMode = TOUCH_CELL;
        // Scrolling stays off while a cell is pressed; adjustDirection turns it back on once the
        // finger drags or lifts.
        _zone->setDirection(engine::ScrollDirection::None);
        // Holding to flag is the finger's gesture: the mouse flags with its
        // right button, and a slow left click still digs.
        const GameCell::State state = getCell(x, y)->getState();
        // PRESS is listed because touchCellBegin has just shown a closed cell as pressed. Opened
        // cells get no hold timer.
        if (!touches.front()->isMouse() && (state == GameCell::NORMAL || state == GameCell::PRESS ||
                                            state == GameCell::FLAG || state == GameCell::QUESTION)) {
            scheduleOnce(
                [this, x, y](float) {
                    if (_zone->onCellRelease) {
                        _zone->onCellRelease();
                    }
                    // Set before the finger lifts, so that onTouchesEnded does not treat the lift
                    // as a tap on the cell just marked.
                    _touchMode = TOUCH_NONE;
                    touchCellHoldEnd(x, y);
                },
                kHoldTime, kHoldKey);
        }
        if (_zone->onCellPress) {
            _zone->onCellPress();
        }
    }
    // The base a pinch multiplies. Each finger that lands refreshes it, so a second finger starts
    // from the scale shown now.
    _startScale = getScaleX();
}

void GameSheet::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (touches.size() == 1) {
        // A drag stays a drag even if the finger returns to its start, so it never turns back into
        // a tap.
        if (_touchMode == TOUCH_PINCH || _touchMode == TOUCH_DRAG) {
            return;
        }
        const engine::Touch* touch = touches.front();
        // Measured from where the finger landed, not from the last move. Offsets of 12 and 12 give
        // 288 and scroll; exactly 16 along one axis gives 256 and is still a tap.
        if (touch->getLocation().distanceSquared(touch->getStartLocation()) > kDragThresholdSquared) {
            _touchMode = TOUCH_DRAG;
            _zone->adjustDirection();
            if (_zone->onCellRelease) {
                _zone->onCellRelease();
            }
            cancelHold();
            cancelAllPressed();
        }
        return;
    }
    if (touches.size() < 2) {
        return;
    }
    // Done once per pinch: whatever the first finger began (scroll, press or pending hold) is
    // dropped before the zoom.
    if (_touchMode != TOUCH_PINCH) {
        _touchMode = TOUCH_PINCH;
        _zone->setDirection(engine::ScrollDirection::None);
        if (_zone->onCellRelease) {
            _zone->onCellRelease();
        }
        cancelHold();
        cancelAllPressed();
    }
    _touchCount = int32_t(touches.size());
    const float startDistance = touches[0]->getStartLocation().distance(touches[1]->getStartLocation());
    const float distance = touches[0]->getLocation().distance(touches[1]->getLocation());
    // Both distances belong to the whole gesture, so rounding does not build up from move to move:
    // fingers 100 apart that are now 150 apart turn a starting scale of 1.0 into 1.5.
    setScale(clampScale(distance / startDistance * _startScale));
}

// The tap goes to the cell under the lift, which can be a neighbour of the pressed one, since up
// to 16 units of movement still count as a tap.
void GameSheet::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    --_touchCount;
    if (_touchMode == TOUCH_CELL) {
        if (_zone->onCellRelease) {
            _zone->onCellRelease();
        }
        int x = 0;
        int y = 0;
        // A lift off the board taps nothing, but the press is still undone below.
        if (!touches.empty() && hitCell(touches.front()->getLocation(), x, y)) {
            touchCellEnd(x, y);
        }
        endOfMutiTouch();
    } else if (_touchCount <= 0) {
        endOfMutiTouch();
    }
}

// A cancelled touch releases the press without tapping a cell.
void GameSheet::onTouchesCancelled() {
    if (_zone->onCellRelease) {
        _zone->onCellRelease();
    }
    endOfMutiTouch();
}

void GameSheet::endOfMutiTouch() {
    _touchMode = TOUCH_NONE;
    _touchCount = 0;
    _zone->adjustDirection();
    // Without this a quick tap would still change the cell's mark when the hold time ran out.
    cancelHold();
    cancelAllPressed();
}

// The hook is optional; with none set, the board counts as uncovered.
bool GameSheet::isCovered() const {
    return _zone->isBoardCovered && _zone->isBoardCovered();
}

void GameSheet::onMouseDown(const engine::MouseEvent& event) {
    int x = 0;
    int y = 0;
    // hitCell must come before the state test, because it fills in x and y.
    if (event.button != engine::kMouseMiddle || _board.isOver() || isCovered() ||
        !hitCell(event.location, x, y) || _board.state(x, y) != GameCell::OPEN) {
        return;
    }
    // The middle button chords: its neighbours show pressed while it is held.
    touchCellBegin(x, y);
    _middlePressing = true;
    if (_zone->onCellPress) {
        _zone->onCellPress();
    }
}

// The right button acts on release, and its press does nothing. After the game touchCellHoldEnd is
// still called; only the release report is left out.
void GameSheet::onMouseUp(const engine::MouseEvent& event) {
    int x = 0;
    int y = 0;
    if (event.button == engine::kMouseMiddle) {
        onMiddleButtonUp(event);
        return;
    }
    if (event.button != engine::kMouseRight || isCovered() || !hitCell(event.location, x, y)) {
        return;
    }
    if (!_board.isOver() && _zone->onCellRelease) {
        _zone->onCellRelease();
    }
    touchCellHoldEnd(x, y);
}

void GameSheet::onMiddleButtonUp(const engine::MouseEvent& event) {
    if (_board.isOver()) {
        return;
    }
    int x = 0;
    int y = 0;
    // The chord goes to the cell under the pointer at release, not to the one that was pressed.
    if (!isCovered() && hitCell(event.location, x, y) && _board.state(x, y) == GameCell::OPEN) {
        touchCellEndInDigMode(x, y);
    }
    // Runs even when the release lands off the board or under a cover, so the neighbours do not
    // stay pressed.
    if (_middlePressing) {
        _middlePressing = false;
        if (_zone->onCellRelease) {
            _zone->onCellRelease();
        }
        cancelAllPressed();
    }
}

void GameSheet::onMouseScroll(const engine::MouseEvent& event) {
    if (isCovered()) {
        return;
    }
    // A positive scrollY zooms out: 1 at scale 1.0 asks for 0.8.
    zoomAbout(event.location, getScaleX() - event.scrollY * kWheelStep);
}

void GameSheet::zoomAbout(const engine::Vec2& pivot, float scale) {
    // Zooming recentres the sheet, so the inner container moves back by how
    // far the point under the pivot slid.
    const engine::Vec2 local = convertToNodeSpace(pivot);
    setScale(clampScale(scale));
    // Measured in the zone's space, where the inner container's position lives. If the point slid
    // from 300 to 340, the container moves by -40.
    const engine::Vec2 slid =
        _zone->convertToNodeSpace(pivot) - _zone->convertToNodeSpace(convertToWorldSpace(local));
    _zone->getInnerContainer()->setPosition(_zone->getInnerContainer()->getPosition() + slid);
    // Near the board's edge this limits the move, and the point may then shift.
    _zone->adjustInnerPosition();
}

void GameSheet::zoomByKey(int steps) {
    // The result is ignored on purpose: unlike the other cursor keys, the first press both shows
    // the cursor and zooms.
    cursorWasShown();
    zoomAbout(cursorCentre(), getScaleX() + float(steps) * kWheelStep);
    _zone->keepInView(cursorCentre(), kCellUnits * getScaleX());
}

void GameSheet::zoomToFit() {
    setScale(_minScale);
}

float GameSheet::clampScale(float scale) const {
    // Like the engine's clampf: bounds in either order; a ratio that is not a
    // number (a pinch whose start points coincide) ends at the upper bound.
    float low = _minScale;
    float high = _maxScale;
    // A small board may fit at 3 while the largest zoom is 2; the range is then 2 to 3.
    if (low > high) {
        std::swap(low, high);
    }
    return scale < low ? low : (scale < high ? scale : high);
}

// Updates only the limit; the current scale stays until something calls setScale.
void GameSheet::adjustScaleRange() {
    const engine::Size size = getContentSize();
    if (!(size.width > 0 && size.height > 0)) {
        return;
    }
    const engine::Size zone = _zone->getContentSize();
    const float width = 2 * kSheetBorder + kCellUnits * float(_cols);
    const float height = 2 * kSheetBorder + kCellUnits * float(_rows);
    // The extra unit keeps the fitted sheet slightly smaller than the zone, so adjustDirection
    // finds nothing to scroll. With 9 columns the sheet is 596 wide, and a zone 1194 wide allows
    // 1194 / 597 = 2.
    _minScale = std::min(zone.width / (width + 1), zone.height / (height + 1));
}

void GameSheet::initScale() {
    // A limit of 0.5 starts at 1.0, and the board scrolls; a limit of 1.6 starts at 1.6.
    setScale(_minScale < 1.0f ? 1.0f : _minScale);
}

void GameSheet::setScale(float scale) {
    Node::setScale(scale);
    adjustSize();
}

void GameSheet::setScaleZ(float scaleZ) {
    Node::setScaleZ(scaleZ);
    adjustSize();
}

void GameSheet::adjustSize() {
    adjustSize(_cols, _rows);
}

void GameSheet::adjustSize(int cols, int rows) {
    // The scale can be set before the sheet knows its zone.
    if (!_zone) {
        return;
    }
    const engine::Size size((2 * kSheetBorder + kCellUnits * float(cols)) * getScaleX(),
                            (2 * kSheetBorder + kCellUnits * float(rows)) * getScaleY());
    const engine::Size zone = _zone->getContentSize();
    // Never smaller than the zone: a sheet 400 wide in a zone of 600 gets an inner width of 600
    // and sits at 300, with 100 free on each side.
    const engine::Size inner(std::max(size.width, zone.width), std::max(size.height, zone.height));
    _zone->setInnerSize(inner);
    setPosition(inner.toVec2() * 0.5f);
}
