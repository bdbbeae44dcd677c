#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions.h"
#include "engine/sprite.h"

// What a board's cells need to show their mines, made when the board is
// built so that the loss reveal (a mine going off every 32 ms) allocates
// nothing: blank sprites for the mark and explosion overlays, handed out on
// first use, and the explosion actions (the animation, then hide), reused in
// turn. Main thread only.
class CellOverlayPool {
public:
    // `sprites` blank sprites and `explosions` explosion actions; none of
    // the latter without the explosion frames.
    void prepare(size_t sprites, size_t explosions);

    // A blank sprite from the pool, or a new one once the pool is empty.
    engine::RefPtr<engine::Sprite> takeSprite();

    // The next explosion action, stopped first where it still runs (only
    // when more explosions overlap than the pool holds); null without the
    // explosion frames.
    engine::RefPtr<engine::Action> nextExplosion();

private:
    std::vector<engine::RefPtr<engine::Sprite>> _sprites;
    std::vector<engine::RefPtr<engine::Action>> _explosions;
    size_t _nextExplosion = 0;
};
