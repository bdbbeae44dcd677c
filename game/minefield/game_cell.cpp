/*
 * Turns a cell's state into pictures. setState() is the centre: it picks a background frame for
 * the cell itself, then shows or hides a mark overlay and an explosion overlay. The overlays are
 * children made the first time a state needs them and reused after that. All cells share one
 * scale, worked out by the first cell whose background frame is available.
 */
#include "minefield/game_cell.h"

#include <array>
#include <cstdio>
#include <string>

#include "config/config.h"
#include "engine/actions.h"
#include "minefield/cell_geometry.h"
#include "minefield/cell_overlay_pool.h"

float GameCell::_cellScale = 0.0f;

namespace {

// Frame names as strings made once, so that changing a cell's state (up to
// 900 of them during a loss reveal) allocates no text.
const std::string kNormalFrame = "kelv1_cell_normal_0.png";
const std::string kPressFrame = "kelv1_cell_press_0.png";
const std::string kBlankFrame = "kelv1_cell_blank_0.png";
const std::string kWarningFrame = "kelv1_cell_warning_0.png";
const std::string kFlagFrame = "kelv1_flag0_0.png";
const std::string kQuestionFrame = "kelv1_question0_0.png";
const std::string kMineFrame = "kelv1_mine0_0.png";
const std::string kErrorFrame = "kelv1_error0_0.png";

// "kelv1_num0_01.png" ... "kelv1_num0_08.png", for the numbers 1 ... 8.
const std::array<std::string, 8> kNumberFrames = [] {
    std::array<std::string, 8> names;
    for (int n = 1; n <= 8; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "kelv1_num0_%02d.png", n);
        names[size_t(n - 1)] = name;
    }
    return names;
}();

}  // namespace

bool GameCell::init() {
    if (!Sprite::init()) {
        return false;
    }
    setAnchorPoint({0, 0});
    letVisitDrawQuad();  // no draw or visit of its own
    reserveChildren(2);  // the overlays, added during play
    // Must come before the scale is worked out, since it sets the frame that is measured there.
    // NORMAL needs no overlay, so none is made here, before the cell has been given its pool.
    setState(NORMAL, 0);
    if (_cellScale == 0.0f) {
        // The background frame was just set; a missing frame leaves the
        // scale unknown (and the cell at its natural size) rather than
        // dividing by zero.
        const engine::SpriteFrame* frame = getSpriteFrame();
        if (frame && frame->getOriginalSize().width > 0) {
            // A frame 128 wide gives 64 / 128 = 0.5. Later cells reuse the value, while a 0 left
            // by a missing frame makes the next cell try again.
            _cellScale = kCellUnits / frame->getOriginalSize().width;
        }
    }
    if (_cellScale > 0.0f) {
        setScale(_cellScale);
    }
    return true;
}

void GameCell::setState(State state, int number) {
    _state = state;
    // Each case sets all three parts, background, mark and explosion, so nothing of the previous
    // state stays on screen.
    switch (state) {
        case NORMAL:
            showBackground(kNormalFrame);
            showMark(nullptr);
            hideExplosion();
            break;
        case PRESS:
            showBackground(kPressFrame);
            showMark(nullptr);
            hideExplosion();
            break;
        case FLAG:
            showBackground(kNormalFrame);
            showMark(&kFlagFrame);
            hideExplosion();
            break;
        case QUESTION:
            showBackground(kNormalFrame);
            showMark(&kQuestionFrame);
            hideExplosion();
            break;
        case OPEN:
            showBackground(kBlankFrame);
            // Number 3 reads entry 2; 0 or 9 would fall outside the eight names and hides the mark
            // instead.
            showMark(number >= 1 && number <= 8 ? &kNumberFrames[size_t(number - 1)] : nullptr);
            hideExplosion();
            break;
        case MINE:
            showBackground(kBlankFrame);
            showMark(&kMineFrame);
            explosion(getStateSprite2(), _pool);
            break;
        case MINE_HIT:
            showBackground(kWarningFrame);
            showMark(&kMineFrame);
            explosion(getStateSprite2(), _pool);
            break;
        case ERROR:
            showBackground(kBlankFrame);
            showMark(&kErrorFrame);
            hideExplosion();
            break;
    }
}

void GameCell::setStateFlag(bool show) {
    _state = FLAG;
    if (!show) {
        return;
    }
    showBackground(kNormalFrame);
    showMark(&kFlagFrame);
    hideExplosion();
}

engine::Sprite* GameCell::getStateSprite() {
    if (!_stateSprite) {
        engine::RefPtr<engine::Sprite> sprite = _pool ? _pool->takeSprite() : engine::Sprite::create();
        sprite->setPosition(getContentSize().toVec2() * 0.5f);
        // The reference is handed to addChild() below, so the plain pointer must be read before
        // the move. It does not keep the sprite alive; the child list does.
        _stateSprite = sprite.get();
        addChild(std::move(sprite), 1);
    }
    return _stateSprite;
}

engine::Sprite* GameCell::getStateSprite2() {
    if (!_stateSprite2) {
        engine::RefPtr<engine::Sprite> sprite = _pool ? _pool->takeSprite() : engine::Sprite::create();
        sprite->setPosition(getContentSize().toVec2() * 0.5f);
        if (getScale() > 0.0f) {
            // Cancels the cell's own scale: in a cell scaled by 0.5 the overlay gets 2, and 0.5 x
            // 2 = 1.
            sprite->setScale(1.0f / getScale());
        }
        _stateSprite2 = sprite.get();
        addChild(std::move(sprite), 2);
    }
    return _stateSprite2;
}

engine::RefPtr<engine::Animation> GameCell::getExplosionAnimation() {
    return Config::getOrCreateAnimation("explosion0", "kelv1_explosion0_%02d.png", 1, 23, 1.5f);
}

void GameCell::explosion(engine::Sprite* sprite, CellOverlayPool* pool) {
    sprite->setVisible(true);
    // A sprite that has exploded before was left hidden by its Hide action, or may still be
    // running one that would hide it too early. Showing it and clearing its actions lets one
    // explosion play from the start.
    sprite->stopAllActions();
    if (engine::RefPtr<engine::Action> pooled = pool ? pool->nextExplosion() : nullptr) {
        sprite->runAction(std::move(pooled));
    } else if (engine::RefPtr<engine::Animate> animate = engine::Animate::create(getExplosionAnimation())) {
        sprite->runAction(engine::Sequence::create(animate, engine::Hide::create()));
    } else {
        // With neither a pooled action nor an animation, nothing would hide the sprite later, so
        // it is hidden now.
        sprite->setVisible(false);
    }
}

void GameCell::showBackground(const std::string& frameName) {
    setSpriteFrame(frameName);
}

void GameCell::showMark(const std::string* frameName) {
    // An overlay that does not exist yet is not created just to be hidden.
    if (!frameName) {
        if (_stateSprite) {
            _stateSprite->setVisible(false);
        }
        return;
    }
    engine::Sprite* mark = getStateSprite();
    mark->setVisible(true);
    mark->setSpriteFrame(*frameName);
}

void GameCell::hideExplosion() {
    if (_stateSprite2) {
        _stateSprite2->setVisible(false);
    }
}
