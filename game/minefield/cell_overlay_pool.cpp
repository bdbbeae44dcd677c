/*
 * Keeps ready-made sprites and explosion actions for the cells. prepare() discards the old stock
 * and fills both lists; sprites then leave the pool for good, while actions stay in it and are
 * lent out in rotation.
 */
#include "minefield/cell_overlay_pool.h"

#include "engine/node.h"
#include "minefield/game_cell.h"

void CellOverlayPool::prepare(size_t sprites, size_t explosions) {
    _sprites.clear();
    _sprites.reserve(sprites);
    for (size_t i = 0; i < sprites; ++i) {
        _sprites.push_back(engine::Sprite::create());
    }
    _explosions.clear();
    _nextExplosion = 0;
    const engine::RefPtr<engine::Animation> animation = GameCell::getExplosionAnimation();
    if (!animation) {
        return;
    }
    _explosions.reserve(explosions);
    for (size_t i = 0; i < explosions; ++i) {
        _explosions.push_back(
            engine::Sequence::create(engine::Animate::create(animation), engine::Hide::create()));
    }
}

engine::RefPtr<engine::Sprite> CellOverlayPool::takeSprite() {
    if (_sprites.empty()) {
        return engine::Sprite::create();
    }
    engine::RefPtr<engine::Sprite> sprite = std::move(_sprites.back());
    _sprites.pop_back();
    return sprite;
}

engine::RefPtr<engine::Action> CellOverlayPool::nextExplosion() {
    if (_explosions.empty()) {
        return nullptr;
    }
    // With 64 actions the 65th request gets the first one again. The pool keeps its own reference,
    // and an action that still has a target is detached from it before it is lent to another
    // sprite.
    engine::RefPtr<engine::Action> action = _explosions[_nextExplosion];
    _nextExplosion = (_nextExplosion + 1) % _explosions.size();
    if (engine::Node* running = action->getTarget()) {
        running->stopAction(action.get());
    }
    return action;
}
