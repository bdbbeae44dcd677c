#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/coord.h"
#include "board/game_data.h"
#include "board/game_result.h"
#include "engine/events.h"
#include "engine/node.h"
#include "minefield/cell_overlay_pool.h"
#include "minefield/game_cell.h"

class GameZone;

// The board on the screen. It builds one cell per board position over a
// board model (BoardModel, which owns the states and the rules), hands the
// model each tap in the click mode, long press, chord, flood, win and loss,
// and turns what the model reports into cell pictures, staggered animations
// and sounds. It reports only to its zone, through the zone's operations and
// hooks.
//
// Input (game_sheet_input.cpp): a multi-touch listener tells taps (lifted
// within 0.4 s and 16 units) from scrolls, long presses ("TouchCellHold") and
// pinch zoom; a press of the mouse's left button never becomes a long press;
// after the game a swallowing one-touch listener only reports touches to the
// zone; a mouse listener cycles marks with the right button, chords with the
// middle one and zooms with the wheel about the pointer. Zooming refits the zone's scrollable area.
//
// Geometry: anchor at the centre, content (20 + 64 cols, 20 + 64 rows); the
// cells live in _cellLayer at (10, 10), cell (x, y) at (64 x, 64 y), row 0 at
// the bottom. Main thread only.
class GameSheet : public engine::Node {
public:
    enum TouchMode : int32_t {
        TOUCH_NONE = 0,   // no gesture, or a press that already became a long press
        TOUCH_CELL = 1,   // one finger pressing a cell
        TOUCH_DRAG = 2,   // one finger moved more than 16 units; the zone scrolls
        TOUCH_PINCH = 3,  // two or more fingers; the sheet zooms
    };

    // A sheet for `zone` (not owned; it must outlive the sheet's play), with
    // its board dealt and play open. Null if initialisation fails.
    static engine::RefPtr<GameSheet> create(int cols, int rows, int mines, GameZone* zone);

    GameSheet();
    ~GameSheet() override;

    // Node initialisation, then the centred anchor.
    bool init() override;
    // Clamps the parameters, sizes the sheet, deals the board, builds the
    // cells and switches play input on.
    void initCells(int cols, int rows, int mines);

    // ---- Play: each asks the board model and shows what it changed ---------------
    // Shows (x, y) opened: MINE_HIT on a mine, else OPEN with its number.
    void openCell(int x, int y);
    // Press feedback: a closed unmarked cell shows pressed; an opened one
    // shows its closed unmarked neighbours pressed.
    void touchCellBegin(int x, int y);
    // A tap: the dig rule in dig mode or on an opened cell, else the rule of
    // the click mode.
    void touchCellEnd(int x, int y);
    void touchCellEndInDigMode(int x, int y);
    void touchCellEndInFlagMode(int x, int y);
    void touchCellEndInQuestionMode(int x, int y);
    // Long press or right click: flag -> question mark -> nothing.
    void touchCellHoldEnd(int x, int y);
    // Every pressed cell back to NORMAL.
    void cancelAllPressed();
    // Mines minus flags (flags still flying count), reported to the zone's
    // onMineCountChange and returned; may be negative.
    int countRemaining();
    // True, after ending the game as won, when every mine-free cell is open.
    // Always false once the game has ended.
    bool checkWin();
    void win();
    // Ends the game as lost. `mines` (null for a time-out, else non-empty):
    // the mines just opened; the reveal spirals out from the first.
    void fail(const std::vector<Coord>* mines, GameResult result);
    // Opens a random blank region (a blank cell next to another blank one,
    // found by a spiral from a random start). On success sets `position` to
    // where the zone's inner container should jump to show it.
    bool openAreaRandom(engine::Vec2& position);

    // ---- Input and zoom (game_sheet_input.cpp) ----------------------------------
    void setListenerMutiFinger(bool enable);
    void setListenerGameOverEnable(bool enable);
    void setListenerMouseEnable(bool enable);
    // Ends every gesture: mode none, no fingers, scrolling as the sizes
    // allow, hold timer cancelled, pressed cells released.
    void endOfMutiTouch();
    // The smallest zoom: the scale at which the whole board fits the zone.
    void adjustScaleRange();
    // 1.0 for a board larger than the zone, else the fitting scale.
    void initScale();
    // Both refit the zone's scrollable area to the scaled sheet.
    using engine::Node::setScale;
    void setScale(float scale) override;
    void setScaleZ(float scaleZ) override;
    void adjustSize();
    void adjustSize(int cols, int rows);

    // ---- Keyboard (game_sheet_keys.cpp) ------------------------------------------
    // A cell cursor the keyboard plays with: hidden until the first key,
    // hidden again by the screen on touch or mouse input. While shown the
    // zone keeps its cell in view. It starts on the middle of the board.
    bool isCursorShown() const;
    void hideCursor();
    const Coord& getCursor() const { return _cursor; }
    // Shows the cursor where it is; when shown already, moves it by (dx, dy)
    // cells (row numbers grow upwards), stopping at the edges.
    void moveCursor(int dx, int dy);
    // Space: the tap's rule at the cursor (its click mode; an opened number
    // chords). F: the long press's rule (flag -> question mark -> nothing).
    // Enter: chords an opened number. Each first shows a hidden cursor and
    // does nothing more; after the game each reports a touch to the zone.
    void cursorTap();
    void cursorFlag();
    void cursorChord();
    // + and - zoom by the wheel's step about the cursor; 0 fits the board.
    void zoomByKey(int steps);
    void zoomToFit();

    // ---- State read by the zone, the game screen and tests ----------------------
    GameCell* getCell(int x, int y) const;
    const std::vector<GameCell*>& getCellList() const { return _cellList; }
    engine::Node* getCellLayer() const { return _cellLayer; }
    const BoardModel& getBoard() const { return _board; }
    const GameData& getData() const { return _board.data(); }
    int getCols() const { return _cols; }
    int getRows() const { return _rows; }
    int getMineCount() const { return _board.mineCount(); }
    TouchMode getTouchMode() const { return TouchMode(_touchMode); }
    float getMinScale() const { return _minScale; }
    float getMaxScale() const { return _maxScale; }
    bool isGameOver() const { return _board.isOver(); }

    int32_t _cols = 0;
    int32_t _rows = 0;
    GameZone* _zone = nullptr;
    engine::Node* _cellLayer = nullptr;
    std::vector<GameCell*> _cellList;
    std::array<GameCell*, kBoardCells> _cells{};
    BoardModel _board;
    ClickMode _clickMode = DIG;

    // Running delays of the staggered animations (seconds): one flood or one
    // reveal computes its delays from start to end within one call.
    static float _openDelay;
    static float _revealDelay;

private:
    // The cells' overlays and explosions, made with the board.
    CellOverlayPool _overlayPool;

    // The cells show what the model changed; a mine shown goes off with one
    // of the two explosion sounds.
    void show(const BoardModel::Change& change);
    void show(const BoardModel::Changes& changes);
    void playExplosionSound();
    // Cell under a world point, or false off the board or outside the part of
    // the zone's frame that is shown.
    bool hitCell(const engine::Vec2& world, int& x, int& y) const;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches);
    void onTouchesCancelled();
    // The zone's screen shows something over the board: no mouse input.
    bool isCovered() const;
    void onMouseDown(const engine::MouseEvent& event);
    void onMouseUp(const engine::MouseEvent& event);
    // Chords an opened number under the pointer, then releases the press.
    void onMiddleButtonUp(const engine::MouseEvent& event);
    void onMouseScroll(const engine::MouseEvent& event);
    // Zooms to `scale` (clamped), keeping the point of the board under the
    // world point `pivot` where it is, as far as the zone's range allows.
    void zoomAbout(const engine::Vec2& pivot, float scale);
    // Shows the cursor when hidden: true when it was shown already.
    bool cursorWasShown();
    void placeCursorFrame();
    // World point of the centre of the cursor's cell.
    engine::Vec2 cursorCentre() const;
    void cancelHold();
    // Zoom within _minScale ... _maxScale.
    float clampScale(float scale) const;
    // Starts the flag flight to (x, y), which shows the flag on arrival.
    void flyFlagTo(int x, int y);
    void stopFlagFlight(int x, int y);
    // The game is over: any gesture under way ends (a pending hold never
    // fires), play input off, the after-game listener on.
    void closePlay();
    // Breadth-first opening of the blank region from `blanks`, one visit
    // every 6 ms, then the delayed win test.
    void openBlankRegion(const std::vector<Coord>& blanks);

    engine::RefPtr<engine::MultiTouchListener> _listenerMutiFinger;
    engine::RefPtr<engine::TouchListener> _listenerGameOver;
    engine::RefPtr<engine::MouseListener> _listenerMouse;
    int32_t _touchCount = 0;
    int32_t _touchMode = TOUCH_NONE;
    bool _middlePressing = false;  // a held middle button shows a chord's cells pressed
    Coord _cursor;
    engine::Node* _cursorFrame = nullptr;  // made with the cursor's first showing
    float _startScale = 1.0f;
    float _minScale = 1.0f;
    float _maxScale = 2.0f;
};
