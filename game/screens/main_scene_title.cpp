// The main menu's title: the garland, the seven letters that drop in and
// swing, and the finger that spins them.

#include <cstdio>

#include "config/config.h"
#include "engine/actions.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "screens/main_scene.h"
#include "widgets/rotate_sprite.h"

namespace {

// Frames numbered 0 to 6 are tried, and one that is missing is skipped, so the code below goes by
// _titleLetters.size() and not by this number.
constexpr int kLetters = 7;
// The row of letters keeps this margin on each side of the screen.
constexpr float kRowMargin = 7.941009f;
// The letters fall from this far above the top edge, tilted this much, one
// every kDropStagger seconds, to three quarters of the height.
constexpr float kDropHeight = 80.0f;
constexpr float kDropAngle = 120.0f;
constexpr float kDropStagger = 0.2f;
// As long as the stagger, so a letter starts to fall when the one before it lands: letter 6 starts
// at 1.2 s and is down at 1.4 s.
constexpr float kDropSeconds = 0.2f;
constexpr float kDropEaseRate = 3.0f;
constexpr float kRestHeight = 0.75f;
constexpr int kDropTag = 1;
// A finger on a letter turns it by this much per move; the angle is kept
// within two turns either way.
constexpr float kSpinStep = 20.0f;
// Two full turns, so taking it off or adding it leaves the letter looking the same.
constexpr float kSpinLimit = 720.0f;
constexpr float kTouchGain = 0.7f;

}  // namespace

// Builds the garland, the letters and their touch listener once. The scene must already be on a
// stage, since the listener is registered with that stage's dispatcher.
void MainScene::createTitle() {
    if (_titleCreated) {
        return;
    }
    if (engine::RefPtr<engine::Sprite> flag =
            engine::Sprite::createWithSpriteFrameName("kelv1_main_flag0_0.png")) {
        // Anchored at the middle of its top edge, so the garland hangs from the top of the screen
        // whatever its height.
        flag->setAnchorPoint(engine::Vec2(0.5f, 1));
        flag->setPosition(_vsize.width / 2, _vsize.height);
        _titleFlag = flag.get();
        addChild(flag);
    }
    for (int i = 0; i < kLetters; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "kelv1_title1_%d.png", i);
        if (engine::RefPtr<RotateSprite> letter = RotateSprite::createWithSpriteFrameName(name)) {
            _titleLetters.push_back(letter.get());
            addChild(letter);
        }
    }

    engine::RefPtr<engine::TouchListener> listener = engine::TouchListener::create();
    listener->onTouchBegan = [this](engine::Touch* touch) { return onTitleTouchBegan(touch); };
    listener->onTouchMoved = [this](engine::Touch* touch) { onTitleTouchMoved(touch); };
    listener->onTouchEnded = listener->onTouchCancelled = [this](engine::Touch*) { onTitleTouchEnded(); };
    _titleTouchListener = listener.get();
    // Without letters the listener belongs to the scene itself, and onTitleTouchBegan then refuses
    // the touch.
    engine::Node* owner = _titleLetters.empty() ? static_cast<engine::Node*>(this) : _titleLetters.front();
    getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, owner);
    _titleCreated = true;
}

void MainScene::setTitlePos() {
    // The empty check also guards the division by the number of letters below.
    if (_titleLetters.empty() || _titlePlaced) {
        return;
    }
    // Touches stay off until landLetter runs for the first letter down, the front one, whose
    // position sets the touch band.
    _titleTouchListener->setEnabled(false);
    // The row is cut into equal slots with a letter in the middle of each. For a width of 640 and
    // seven letters a slot is about 89.16, which puts letter 0 at x 52.5 and letter 6 at 587.5,
    // equally far from both edges.
    const float slot = (_vsize.width - 2 * kRowMargin) / float(_titleLetters.size());
    for (size_t i = 0; i < _titleLetters.size(); ++i) {
        RotateSprite* letter = _titleLetters[i];
        const float x = kRowMargin + slot * (float(i) + 0.5f);
        // A drop or turn left from before would go on moving the letter away from its start
        // position.
        letter->stopAllActions();
        letter->stopRotate();
        letter->setRotation(kDropAngle);
        letter->setPosition(x, _vsize.height + kDropHeight);
        engine::RefPtr<engine::Action> drop = engine::Sequence::create(
            engine::Delay::create(kDropStagger * float(i)),
            engine::EaseOut::create(
                engine::MoveTo::create(kDropSeconds, engine::Vec2(x, kRestHeight * _vsize.height)),
                kDropEaseRate),
            engine::Call::create([this, letter] { landLetter(letter); }));
        // The tag lets layoutTitle tell a letter still dropping from one that has landed.
        drop->setTag(kDropTag);
        letter->runAction(drop);
    }
    _titlePlaced = true;
}

// Reached from the last step of a drop, or from layoutTitle when it cuts a drop short. Enabling
// the listener again for later letters changes nothing.
void MainScene::landLetter(RotateSprite* letter) {
    _titleTouchListener->setEnabled(true);
    letter->rotateTo(kTitleRestAngle);
}

void MainScene::layoutTitle() {
    if (_titleFlag) {
        _titleFlag->setPosition(_vsize.width / 2, _vsize.height);
    }
    if (!_titlePlaced) {
        return;  // the next entry drops the letters
    }
    for (RotateSprite* letter : _titleLetters) {
        letter->setPositionY(kRestHeight * _vsize.height);
        // The drop's MoveTo still aims at the height it was created with, so it is stopped. That
        // also skips its closing call, so landLetter is called here; otherwise the listener could
        // stay off and the letter tilted.
        if (letter->getActionByTag(kDropTag)) {
            letter->stopActionByTag(kDropTag);
            landLetter(letter);
        }
    }
}

// Accepts a touch anywhere across the screen at the height of the letters, so a finger may start
// between two of them. With the front letter at y 720 and 100 high, the band runs from 670 to 770.
bool MainScene::onTitleTouchBegan(engine::Touch* touch) {
    if (_titleLetters.empty()) {
        return false;
    }
    const RotateSprite* first = _titleLetters.front();
    const float height = first->getContentSize().height;
    const engine::Rect band(0, first->getPositionY() - height / 2, _vsize.width, height);
    return band.containsPoint(convertToNodeSpace(touch->getLocation()));
}

// Runs after an accepted touch, which needs at least one letter, so front() is valid here.
void MainScene::onTitleTouchMoved(engine::Touch* touch) {
    const engine::Size size = _titleLetters.front()->getContentSize();
    const engine::Rect hitBox(0, 0, size.width, size.height);
    bool onAny = false;
    for (size_t i = 0; i < _titleLetters.size(); ++i) {
        RotateSprite* letter = _titleLetters[i];
        // The point is taken into the letter's own space, so the box turns with the letter. The
        // front letter's size serves for the whole row.
        if (!hitBox.containsPoint(letter->convertToNodeSpace(touch->getLocation()))) {
            // A letter already on its way back is left alone, so that further moves don't start
            // its turn anew.
            if (!letter->isRotating()) {
                letter->rotateTo(kTitleRestAngle);
            }
            continue;
        }
        onAny = true;
        // The sound plays when the finger comes onto another letter, not on each move within the
        // same one.
        if (int(i) != _lastSoundedLetter) {
            Config::playEffect("sound/btn1.mp3", false, 1.0f, 0.0f, kTouchGain);
            _lastSoundedLetter = int(i);
        }
        // Stopped before the angle is read, so that a running turn doesn't work against the one
        // set below.
        letter->stopRotate();
        float angle = letter->getRotation();
        // Above 20 degrees the letter turns further up, otherwise down: 120 becomes 140, and 0
        // becomes -20. Going down from -720 gives -740, which is brought back to -20.
        angle += angle > kSpinStep ? kSpinStep : -kSpinStep;
        if (angle > kSpinLimit) {
            angle -= kSpinLimit;
        } else if (angle < -kSpinLimit) {
            angle += kSpinLimit;
        }
        letter->setRotation(angle);
    }
    // Off the letters the memory is cleared, so coming back to the same letter sounds again.
    if (!onAny) {
        _lastSoundedLetter = -1;
    }
}

void MainScene::onTitleTouchEnded() {
    for (RotateSprite* letter : _titleLetters) {
        if (!letter->isRotating()) {
            letter->rotateTo(kTitleRestAngle);
        }
    }
}
