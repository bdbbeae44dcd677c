#pragma once

#include <functional>
#include <string>

#include "board/game_result.h"
#include "engine/scroll_view.h"
#include "minefield/my_timer.h"

class GameSheet;

// The scrollable window of the play screen through which the board is seen.
// It owns the current sheet (a child of its inner container) and the game
// clock; it starts games (endless boards by size, challenge boards by
// level), opens a first region by itself on dense boards, stops the clock and
// reports when a game ends, pauses the clock while the application is in the
// background, keeps the scrolled board inside its frame, and flies the flags
// placed by the player from _flagMoveStartPos to their cells.
//
// The game screen sizes it, connects the hooks below (each may be empty) and
// sets the click mode. Main thread only.
class GameZone : public engine::ScrollView {
public:
    static engine::RefPtr<GameZone> create() { return engine::createHelper<GameZone>(); }

    GameZone();
    ~GameZone() override;

    // Scroll view set up for the board (both directions, bounce, no inertia,
    // no scroll bars, touches not swallowed, grey-blue background) and the
    // background / foreground listeners.
    bool init() override;

    // ---- Hooks --------------------------------------------------------------------
    std::function<void()> onNewGame;                  // a new board was built
    std::function<void(GameResult)> onGameOver;       // the game ended; the clock is stopped
    std::function<void()> onOverAnimationEnd;         // the end-of-game animation finished
    std::function<void(int)> onMineCountChange;       // mines minus flags changed
    std::function<void()> onCellPress;                // a finger went down on a cell
    std::function<void()> onCellRelease;              // that press ended or became a scroll or zoom
    std::function<void(double seconds)> onTimerTick;  // the clock ticked with this value
    std::function<void()> onTouchAfterOver;           // the board was touched after the game ended
    // Asked before a mouse button or the wheel reaches the board: true while
    // something of the screen lies over it (an open dialog). Empty: never.
    std::function<bool()> isBoardCovered;

    // ---- Games --------------------------------------------------------------------
    // A new board of that size (clamped), with the clock counting up from 0.
    // Boards with at least 19 % mines get a region opened at once.
    void newGame(int cols, int rows, int mines);
    // The challenge level gLevel, with the clock counting down from three
    // times its par time; running out loses the game as FAIL_TIMEOUT.
    void newGame();
    // Stops the clock, then reports through onGameOver.
    void gameOver(GameResult result);
    // Stored in the current sheet; nothing without a sheet.
    void setClickMode(ClickMode mode);
    // The clock: seconds used (endless) or left (challenge).
    double getSecond() const { return _timer.getSecond(); }
    GameSheet* getSheet() const { return _sheet; }
    MyTimer& getTimer() { return _timer; }

    // ---- Flag flights -------------------------------------------------------------
    // World position the flags fly from (the game screen's face).
    void setFlagMoveStartPos(const engine::Vec2& world) { _flagMoveStartPos = world; }
    const engine::Vec2& getFlagMoveStartPos() const { return _flagMoveStartPos; }
    // Flies a flag sprite named `name` (in the zone's parent, above the zone)
    // to the world point `target` at 1000 units per 0.2 s, then calls
    // `completion` and removes the sprite. A flight of the same name is
    // replaced. Without a parent nothing happens and completion never runs.
    void _runFlagMoveAnimation(const std::string& name, const engine::Vec2& target,
                               std::function<void()> completion);
    // Removes the flight of that name, if any; its completion never runs.
    void _stopFlagMoveAnimation(const std::string& name);

    // ---- Scrolling ----------------------------------------------------------------
    // Sets the size, then lets the sheet recompute its zoom range.
    void setContentSize(const engine::Size& size) override;
    // None switches the scroll view's own touch handling off and pins the
    // inner container in both directions; vertical and horizontal switch it
    // on and pin the other direction; both switches it on.
    void setDirection(engine::ScrollDirection direction) override;
    // None, vertical, horizontal or both, by which sides of the inner
    // container exceed the zone.
    void adjustDirection();
    // Resizes the inner container (never below the zone's size, with a log
    // line for each side that had to be enlarged), keeping its centre.
    void setInnerSize(const engine::Size& size);
    // Scrolls the least that brings the square of `side` units around the
    // world point `centre` inside the zone's frame, as the range allows.
    void keepInView(const engine::Vec2& centre, float side);
    // Moves the inner container so that it covers the zone's frame.
    void adjustInnerPosition();
    void adjustInnerPositionVertical();
    void adjustInnerPositionHorizontal();

    // Listens for "CE_COME_TO_BACKGROUND" (pauses the clock) and
    // "CE_COME_TO_FOREGROUND" (resumes it).
    void bindCustomEvent();

private:
    void reportTick(double seconds);
    // Removes every flag still flying (their completions never run).
    void removeFlagFlights();

    GameSheet* _sheet = nullptr;
    engine::Vec2 _flagMoveStartPos{0, 1280};
    MyTimer _timer;
};
