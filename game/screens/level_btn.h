#pragma once

#include "engine/button.h"
#include "engine/node.h"
#include "engine/sprite.h"

class SpriteLabel;

// True while the current touch on the challenge map still counts as a tap:
// the map clears it once the finger has moved more than 50 units, and level
// buttons act only while it is set.
extern bool bClickMode;

// One level on the challenge map: a round button with the level's number;
// for a won level, a crown of three stars (lit for the stars earned) above
// the number and the best time below it. Levels from the unlock frontier on
// are grey and disabled. A tap on an open level plays the click and pushes
// the game screen for it. The button does not swallow touches, so the map
// beneath can still be dragged. Main thread only.
class LevelBtn : public engine::Node {
public:
    static engine::RefPtr<LevelBtn> create() { return engine::createHelper<LevelBtn>(); }

    // Drawn above the path (local z 1).
    bool init() override;
    void createMainBtn();

    // Shows `level` (counted from 0) with its lock, stars and best time as
    // the records say now; levels outside 0 ... 998 hide the whole button.
    void setLevel(int level);
    int getLevel() const { return _level; }

    // The children made on first need, or null when absent and `create` is
    // false: the number "lblTitle", the best time "lblRecord" and the stars
    // "star1" ... "star3" (i outside 1 ... 3 gives null).
    SpriteLabel* getLblTitle(bool create);
    SpriteLabel* getLblRecord(bool create);
    engine::Sprite* getStar(int i, bool create);
    // Shows star i, lit (earned) or empty.
    void showStar(int i, bool lit);
    void hideStar(int i);
    void hideAllStar();
    // Three stars, the first `count` (clamped to 0 ... 3) of them lit.
    void showMutiStar(int count);

    engine::Button* getButton() const { return _button; }
    engine::Vec2 getLabelPoint() const { return _labelPoint; }

private:
    int _level = 0;
    engine::Button* _button = nullptr;
    // Where the number sits; the stars and the time are placed from it.
    engine::Vec2 _labelPoint;
};
