#pragma once

#include <cstdint>
#include <string>

#include "board/board_model.h"
#include "engine/animation.h"
#include "engine/sprite.h"

class CellOverlayPool;

// The picture of one board cell: a background frame on the cell itself, a
// mark overlay (flag, question mark, number, mine, wrong-flag cross) and an
// explosion overlay, both made on first use (taken from the board's overlay
// pool when it has one). It only draws: the sheet tells it what the board
// model changed, and getState() is what it shows.
//
// Geometry: anchor at the lower-left corner, scaled by _cellScale so that
// every cell is 64 x 64 units whatever the atlas resolution. Main thread only.
class GameCell : public engine::Sprite {
public:
    // The board model's cell states (GameCell::NORMAL and so on).
    using State = CellState;
    using enum CellState;

    static engine::RefPtr<GameCell> create() { return engine::createHelper<GameCell>(); }

    // Sprite initialisation, anchor (0, 0), NORMAL, then the shared scale.
    bool init() override;

    // Stores the state and shows it; `number` counts only for OPEN (1 ... 8
    // shows that number, anything else no overlay). MINE and MINE_HIT start
    // the explosion.
    void setState(State state, int number);
    // Marks the cell FLAG. With `show` false only the state changes (the
    // flag picture is still flying towards the cell); with true the flag is
    // shown as well.
    void setStateFlag(bool show);
    State getState() const { return _state; }

    // The overlays, made on first call: the mark at local z 1 with the
    // cell's scale, the explosion at local z 2 with scale 1 / the cell's, so
    // explosion frames keep their own size. Both centred in the cell.
    engine::Sprite* getStateSprite();
    engine::Sprite* getStateSprite2();
    // The overlays if they exist yet, else null.
    engine::Sprite* findStateSprite() const { return _stateSprite; }
    engine::Sprite* findStateSprite2() const { return _stateSprite2; }

    // Where the overlays and explosions come from (the board's pool, which
    // outlives its cells); null: made as needed.
    void setOverlayPool(CellOverlayPool* pool) { _pool = pool; }

    // The shared explosion animation ("explosion0"), null without its frames.
    static engine::RefPtr<engine::Animation> getExplosionAnimation();
    // Plays the explosion on `sprite` (an action from `pool` when there is
    // one).
    static void explosion(engine::Sprite* sprite, CellOverlayPool* pool = nullptr);

    // 64 / the untrimmed width of "kelv1_cell_normal_0.png"; 0 until the
    // first cell initialised. Shared by all cells.
    static float _cellScale;

private:
    void showBackground(const std::string& frameName);
    // Shows the mark overlay with `frameName`; null hides it.
    void showMark(const std::string* frameName);
    void hideExplosion();

    State _state = NORMAL;
    engine::Sprite* _stateSprite = nullptr;
    engine::Sprite* _stateSprite2 = nullptr;
    CellOverlayPool* _pool = nullptr;
};
