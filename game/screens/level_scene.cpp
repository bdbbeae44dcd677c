/*
 * Builds the challenge map as one tall column of path bands and scrolls it under a fixed head bar.
 * Drag, wheel, fling, thumb and star marker move _levelNode and set _needsRefresh; visit() then
 * places the recycled bands before drawing. Column and thumb share one ratio, which the two
 * PosByRatio methods turn into positions: 0 shows the first levels with the column at _topY, its
 * larger y, and 1 the last levels at _bottomY, its smaller y. init() builds in a fixed order,
 * since the thumb needs the column's ranges and the listeners need the column.
 */
#include "screens/level_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/config.h"
#include "dialogs/config_msg_box.h"
#include "engine/actions.h"
#include "engine/events.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "host/callbacks.h"
#include "screens/bezier.h"
#include "screens/level_btn.h"
#include "screens/tips_bubble.h"
#include "ui/images.h"

float LevelScene::_flingSpeed = 0;

namespace {

constexpr int kHeadZ = 10;
constexpr int kScrollBarZ = 100;
constexpr int kFirstBands = 9;
constexpr int kClouds = 6;
// A count, for the levels 0 ... 998, not the index of the last one.
constexpr int kLastLevels = 999;
constexpr float kSpringSeconds = 0.3f;
constexpr float kDeceleration = 1200;
constexpr float kFlingStopSpeed = 5;
// Compared with the step after damping, so a fling past an end stops sooner. Within the range, at
// 60 frames a second, 3 units a step means the fling ends once it falls below 180 units a second.
constexpr float kFlingStopStep = 3;
constexpr float kWheelStep = 60;
constexpr float kTapSlopSquared = 2500;  // a finger that moved farther than 50 is dragging
constexpr float kSnapToUnlock = 0.01f;
constexpr float kThumbFade = 0.2f;
constexpr uint8_t kThumbIdle = 127;
constexpr uint8_t kThumbHeld = 255;
constexpr uint8_t kThumbReleased = 96;
// The unlock frontier stands this far up the screen.
constexpr float kFrontierHeight = 0.4f;
const char* const kFlingKey = "slideByInertia";
// The thumb's slide, told from its fades.
constexpr int kThumbSlideTag = 1;
const char* const kFollowKey = "updateUI";

}  // namespace

engine::RefPtr<engine::Scene> LevelScene::createScene() {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    // A map that cannot be made leaves the scene empty rather than null.
    if (engine::RefPtr<LevelScene> map = LevelScene::create()) {
        scene->addChild(map);
    }
    return scene;
}

bool LevelScene::init() {
    if (!BaseScene::init()) {
        return false;
    }
    // Comes after the base init, which sets the exit kind to EXIT_ASK_HOST.
    setExitType(EXIT_POP);
    _needsRefresh = true;
    createHead();
    // createLevelUI() places the thumb from these two values, so they are set before it.
    _scrollLowY = 70;
    _scrollX = _vsize.width - 36;
    _tips = nullptr;
    createCloud();
    createLevelUI();
    bindEvent();
    return true;
}

// Also runs on the return from a game, when more levels may be unlocked. The frontier ratio is
// worked out first because the slide heads for it.
void LevelScene::onEnter() {
    BaseScene::onEnter();
    updateUnlockPos();
    slideToUnlockPos(0.2f);
    Callbacks::onLevelSceneEnter();
}

// Keeps the same part of the map in view. Whether a slide runs and the old ratio are read first,
// since setScrollRanges() moves _bottomY and the ratio would then mean another place. A slide
// under way would end at a position of the old size, so it is stopped and the map put straight at
// its target; updateUnlockPos() comes before that, as the target may be the frontier.
void LevelScene::onVisibleSizeChanged(const engine::Size& visible) {
    const bool sliding = _levelNode->getNumberOfRunningActions() > 0;
    float ratio = getScrollRatio();
    BaseScene::onVisibleSizeChanged(visible);
    _head->setPosition(_vsize.width / 2, _vsize.height);
    moveCloudBand(*this, *_cloudBand, {50, _vsize.height - kHeadHeight});
    setScrollRanges();
    updateUnlockPos();
    if (sliding) {
        _levelNode->stopAllActions();
        // Stopped by tag, so that a running fade of the thumb goes on.
        _scrollBar->stopActionByTag(kThumbSlideTag);
        ratio = getSlideTarget();
    }
    _levelNode->setPosition(getLevelNodePosByRatio(ratio));
    setScrollBarPosByRatio(ratio);
    _needsRefresh = true;
}

void LevelScene::setScrollRanges() {
    _scrollHighY = _vsize.height - kHeadHeight - 70;
    // At this y the column's upper edge stops _sideMargin below the head bar. The column is far
    // taller than the screen, so the value is negative and scrolling up the levels lowers y.
    _bottomY = _vsize.height - _levelNode->getContentSize().height - _sideMargin - kHeadHeight;
}

float LevelScene::getScrollRatio() const {
    return (_levelNode->getPositionY() - _topY) / (_bottomY - _topY);
}

void LevelScene::visit(engine::DrawList& list, const engine::Mat4& parentToWorld,
                       bool parentTransformChanged) {
    // However many moves came in since the last drawing, the bands are placed once, and before the
    // children are visited, so no frame shows the column moved with its bands still in the old
    // places.
    if (_needsRefresh) {
        updateUiForCurScreen();
        _needsRefresh = false;
    }
    BaseScene::visit(list, parentToWorld, parentTransformChanged);
}

void LevelScene::createHead() {
    const float w = _vsize.width;
    engine::RefPtr<engine::Panel> head = engine::Panel::create();
    head->setContentSize(engine::Size(w, kHeadHeight));
    head->setEnabled(true);
    head->setTouchEnabled(true);
    head->setAnchorPoint(engine::Vec2(0.5f, 1));
    head->setPosition(w / 2, _vsize.height);
    _head = head.get();
    addChild(head, kHeadZ);

    if (engine::RefPtr<engine::Sprite> back =
            createTiledSprite("local/kelv1_head_back0_0.png", engine::Size(w, kHeadHeight))) {
        back->setPosition(w / 2, kHeadHeight / 2);
        _head->addChild(back);
    }

    engine::RefPtr<engine::ImageView> plate =
        engine::ImageView::create("kelv1_head_back1_0.png", engine::TextureSource::Frame);
    if (plate) {
        plate->setScale9Enabled(true);
        plate->setCapInsets(engine::Rect(10, 10, 14, 55));
        plate->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        plate->setPosition(w / 2, kHeadHeight / 2);
        _head->addChild(plate);
    }

    engine::RefPtr<engine::Button> back =
        createFrameButton("kelv1_btn_return0_0.png", "kelv1_btn_return1_0.png");
    back->setAnchorPoint(engine::Vec2(0, 0));
    back->setPosition(0, 0);
    back->setClickHandler([this](engine::Widget*) { exit(); });
    _returnBtn = back.get();
    _head->addChild(back);

    engine::RefPtr<engine::Button> settings =
        createFrameButton("kelv1_btn_config0_0.png", "kelv1_btn_config1_0.png");
    settings->setAnchorPoint(engine::Vec2(1, 0));
    settings->setPosition(w, 0);
    settings->setClickHandler([this](engine::Widget*) {
        if (ConfigMsgBox* dialog = getConfigMsgBox()) {
            dialog->open(true);
        }
        // The host is told of the click even when no dialog could be made.
        Callbacks::onLevelSceneBtnSettingClick();
    });
    _settingBtn = settings.get();
    _head->addChild(settings);

    engine::RefPtr<engine::Label> title =
        engine::Label::createWithSystemFont(Config::getText("STR_MODE_CHALLENGE"), "", 64);
    title->enableShadow(engine::Color4B(66, 110, 142, 192), engine::Size(2, -2), 5);
    title->setPosition(w / 2, kHeadHeight / 2);
    _title = title.get();
    _head->addChild(title);
    // The plate is added before the title, to lie beneath it, but sized only here, where the
    // text's width is known: a title 300 wide gets a plate of 400 x 80.
    if (plate) {
        plate->setContentSize(engine::Size(_title->getContentSize().width + 100, 80));
    }
}

void LevelScene::createCloud() {
    for (int i = 0; i < kClouds; ++i) {
        createAFlowCloud();
    }
}

void LevelScene::createAFlowCloud() {
    if (engine::RefPtr<engine::Sprite> cloud =
            engine::Sprite::createWithSpriteFrameName("kelv1_main_cloud1_0.png")) {
        engine::Sprite* raw = cloud.get();
        addChild(cloud);
        cloudFlow(raw);
    }
}

void LevelScene::cloudFlow(engine::Node* cloud) {
    // Clouds stay below the head bar.
    *_cloudBand = {50, _vsize.height - kHeadHeight};
    ::cloudFlow(cloud, _cloudBand);
}

void LevelScene::createLevelUI() {
    engine::RefPtr<engine::Node> column = engine::Node::create();
    column->setContentSize(
        engine::Size(_vsize.width - 2 * _sideMargin, 2 * _endMargin + _bandHeight * float(_bandCount)));
    column->setAnchorPoint(engine::Vec2(0, 0));
    column->setPosition(_sideMargin, _sideMargin);
    _topY = _sideMargin;
    _levelNode = column.get();
    // Reads the height of _levelNode, so the column must be sized and stored by now.
    setScrollRanges();
    addChild(column);
    for (int i = 0; i < kFirstBands; ++i) {
        addBand();
    }
    _needsRefresh = true;
    createScrollBar();
}

Bezier* LevelScene::addBand() {
    engine::RefPtr<Bezier> band = Bezier::create(Bezier::kButtonsPerBand);
    if (!band) {
        return nullptr;
    }
    Bezier* raw = band.get();
    // The column owns the band; the pool keeps a bare pointer to it, so a band must not be removed
    // from the column while it is in the pool.
    _levelNode->addChild(band);
    _bezierPool.push_back(raw);
    return raw;
}

// Whole tens, rounded down by the integer division: ratio 0.5 gives 499 and shows 490, ratio 1
// gives 999 and shows 990.
int LevelScene::tipsLevelForRatio(float r) {
    return int(r * float(kLastLevels)) / 10 * 10;
}

void LevelScene::setTipsLevel(float ratio) {
    if (_tipsLabel) {
        _tipsLabel->setString(std::to_string(tipsLevelForRatio(ratio)));
    }
}

void LevelScene::createScrollBar() {
    engine::RefPtr<engine::ImageView> thumb =
        engine::ImageView::create("kelv1_level_scroll_bar0_0.png", engine::TextureSource::Frame);
    // A missing image leaves a blank thumb, because the scrolling code uses _scrollBar without a
    // null check.
    if (!thumb) {
        thumb = engine::ImageView::create();
    }
    thumb->setTouchEnabled(false);
    thumb->setScale9Enabled(true);
    thumb->setCapInsets(engine::Rect(20, 20, 88, 88));
    thumb->setContentSize(engine::Size(40, 120));
    thumb->setOpacity(kThumbIdle);
    thumb->setPosition(_scrollX, getScrollBarPosByRatio(getScrollRatio()).y);
    _scrollBar = thumb.get();
    addChild(thumb, kScrollBarZ);

    if (!_tips) {
        _tips = createTips(_scrollBar, "999", engine::Vec2(40, 70));
        if (_tips) {
            _tipsLabel = _tips->getChildByName<engine::Label>("lbl");
            _tips->setVisible(false);
        }
    }

    engine::RefPtr<engine::TouchListener> listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch) {
        const engine::Vec2 at = _scrollBar->convertToNodeSpace(touch->getLocation());
        const engine::Size size = _scrollBar->getContentSize();
        // The touch area is wider than the thumb, to be easier to hit: for 40 x 120 it spans x -20
        // ... 60 and y -10 ... 130 in the thumb's own space.
        if (!engine::Rect(-size.width / 2, -10, 2 * size.width, size.height + 20).containsPoint(at)) {
            return false;
        }
        // Ends a running fling, which would otherwise go on moving the column under the finger.
        _levelNode->unscheduleAllCallbacks();
        _scrollBar->runAction(engine::FadeTo::create(kThumbFade, kThumbHeld));
        setTipsLevel((_scrollBar->getPositionY() - _scrollLowY) / (_scrollHighY - _scrollLowY));
        if (_tips) {
            _tips->stopAllActions();
            _tips->setOpacity(0);
            _tips->setVisible(true);
            _tips->runAction(engine::FadeIn::create(kThumbFade));
        }
        return true;
    };
    listener->onTouchMoved = [this](engine::Touch* touch) {
        const float y =
            std::clamp(_scrollBar->getPositionY() + touch->getDelta().y, _scrollLowY, _scrollHighY);
        _scrollBar->setPositionY(y);
        float ratio = (y - _scrollLowY) / (_scrollHighY - _scrollLowY);
        // Near the frontier the map snaps to it exactly, while the thumb stays under the finger.
        // With the frontier at 0.300, a thumb at 0.305 shows the map at 0.300; at 0.315 the map
        // follows the thumb.
        if (std::fabs(ratio - _unlockRatio) < kSnapToUnlock) {
            ratio = _unlockRatio;
        }
        _levelNode->setPosition(getLevelNodePosByRatio(ratio));
        _needsRefresh = true;
        setTipsLevel(ratio);
    };
    listener->onTouchEnded = [this](engine::Touch*) {
        _scrollBar->runAction(engine::FadeTo::create(kThumbFade, kThumbReleased));
        if (_tips) {
            _tips->stopAllActions();
            _tips->runAction(
                engine::Sequence::create(engine::FadeOut::create(kThumbFade), engine::Hide::create()));
        }
    };
    // A cancelled touch must also dim the thumb and hide the bubble.
    listener->onTouchCancelled = listener->onTouchEnded;
    getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, _scrollBar);

    engine::RefPtr<engine::Button> marker = createFrameButton("kelv1_star0_0.png", "");
    marker->setScale(0.6f);
    marker->setClickHandler([this](engine::Widget*) { slideToUnlockPos(0.2f); });
    _unlockMarker = marker.get();
    addChild(marker);

    updateUnlockPos();
}

void LevelScene::bindEvent() {
    engine::RefPtr<engine::TouchListener> drag = engine::TouchListener::create();
    drag->onTouchBegan = [this](engine::Touch*) {
        _touchTrace.clear();
        _levelNode->unscheduleAllCallbacks();
        bClickMode = true;
        return true;
    };
    drag->onTouchMoved = [this](engine::Touch* touch) {
        slideByTouch(touch->getDelta().y);
        _touchTrace.push(touch->getLocation());
        // Measured from where the touch began, not from the last move. Once cleared, the flag
        // stays cleared until the next touch, even if the finger comes back.
        if (bClickMode && touch->getLocation().distanceSquared(touch->getStartLocation()) > kTapSlopSquared) {
            bClickMode = false;
        }
    };
    drag->onTouchEnded = [this](engine::Touch*) { slideByInertia(); };
    drag->onTouchCancelled = drag->onTouchEnded;
    getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(drag, _levelNode);

    engine::RefPtr<engine::MouseListener> wheel = engine::MouseListener::create();
    wheel->onMouseScroll = [this](const engine::MouseEvent& event) {
        _touchTrace.clear();
        _levelNode->unscheduleAllCallbacks();
        slideByTouch(kWheelStep * event.scrollY);
        // The wheel has no release to wait for, so a turn past an end springs back at once.
        slideEnd();
    };
    getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(wheel, _levelNode);
}

// Moves the column by `dy` and returns the step really made, which the fling uses to see when it
// is spent. Past an end, a further pull outwards is divided by the distance already overshot: 20
// units out, a pull of 10 moves 0.5. The division starts only beyond 1 unit, so it can never
// enlarge a step, and a pull back inwards keeps its full length.
float LevelScene::slideByTouch(float dy) {
    const float y = _levelNode->getPositionY();
    if (y - _topY > 1 && dy > 0) {
        dy = dy / (y - _topY);
    } else if (_bottomY - y > 1 && dy < 0) {
        dy = dy / (_bottomY - y);
    }
    _levelNode->setPositionY(y + dy);
    setScrollBarPosByRatio((y + dy - _topY) / (_bottomY - _topY));
    _needsRefresh = true;
    return dy;
}

// Springs an overshot column back to its nearer end; inside the range it only stops running
// actions. The target is noted in _slideToUnlock and _slideRatio for a size change during the
// spring. The thumb needs no slide of its own, since its position is clamped and already rests at
// that end.
void LevelScene::slideEnd() {
    _levelNode->stopAllActions();
    const float y = _levelNode->getPositionY();
    _slideToUnlock = false;
    if (y > _topY) {
        _slideRatio = 0;
        _levelNode->runAction(engine::MoveTo::create(kSpringSeconds, engine::Vec2(_sideMargin, _topY)));
    } else if (y < _bottomY) {
        _slideRatio = 1;
        _levelNode->runAction(engine::MoveTo::create(kSpringSeconds, engine::Vec2(_sideMargin, _bottomY)));
    }
}

// Carries on with the finger's last speed and slows it evenly. Released at 600 units a second,
// with 1/60 s frames, the first step loses 20 and moves 580 / 60, about 9.7 units. The ending
// always goes through slideEnd(), so a fling that ran past an end springs back.
void LevelScene::slideByInertia() {
    _flingSpeed = _touchTrace.getVelocity().y;
    _levelNode->unschedule(kFlingKey);
    _levelNode->schedule(
        [this](float dt) {
            const float d = kDeceleration * dt;
            // Without this case the last step would carry the speed through zero and turn the
            // fling round.
            if (d > std::fabs(_flingSpeed)) {
                _flingSpeed = 0;
            } else {
                _flingSpeed += _flingSpeed < 0 ? d : -d;
            }
            const float applied = slideByTouch(dt * _flingSpeed);
            if (std::fabs(_flingSpeed) < kFlingStopSpeed || std::fabs(applied) < kFlingStopStep) {
                slideEnd();
                _levelNode->unschedule(kFlingKey);
            }
        },
        kFlingKey);
}

// Takes the column and the thumb to the frontier in the same time, so they stay in step. Earlier
// slides and flings are stopped first, as they would pull against this one.
void LevelScene::slideToUnlockPos(float seconds) {
    _scrollBar->stopAllActions();
    _levelNode->stopAllActions();
    _levelNode->unscheduleAllCallbacks();
    _slideToUnlock = true;
    engine::RefPtr<engine::Action> thumbSlide =
        engine::MoveTo::create(seconds, getScrollBarPosByRatio(_unlockRatio));
    thumbSlide->setTag(kThumbSlideTag);
    _scrollBar->runAction(thumbSlide);
    _levelNode->runAction(engine::MoveTo::create(seconds, getLevelNodePosByRatio(_unlockRatio)));
    const double interval = getStage() ? getStage()->getAnimationInterval() : 1.0 / 60.0;
    const auto frames = unsigned(std::ceil(double(seconds) / interval));
    // The move action changes the column's position without setting _needsRefresh, so this
    // callback sets it for as many frames as the slide lasts; otherwise the bands would not
    // follow.
    _levelNode->schedule([this](float) { _needsRefresh = true; }, 0, frames, 0, kFollowKey);
}

// Turns the unlock count into the ratio that puts the frontier kFrontierHeight up the screen. With
// 30 levels to a screen and 100 unlocked it is (100 - 12) / (999 - 30), about 0.09. Up to 12
// unlocked levels give 0, so the map starts at its lower end, and the clamp does the same at the
// upper end.
void LevelScene::updateUnlockPos() {
    const float unlocked = float(Config::levelUnlocked.get());
    const float perScreen = _vsize.height / _bandHeight * float(Bezier::kButtonsPerBand);
    _unlockRatio =
        std::clamp((unlocked - kFrontierHeight * perScreen) / (float(kLastLevels) - perScreen), 0.0f, 1.0f);
    if (_unlockMarker) {
        _unlockMarker->setPosition(getScrollBarPosByRatio(_unlockRatio));
    }
}

// Finds the bands near the screen and fits the pool to them, with spare bands below and above.
// With bands of 200, a screen of 1180 and _endMargin - y at 1000, the range is 5 - 2 = 3 to 10 + 1
// = 11: nine bands.
void LevelScene::updateUiForCurScreen() {
    const float y = _levelNode->getPositionY();
    const int first = std::max(0, int((_endMargin - y) / _bandHeight) - 2);
    const int last = std::min(_bandCount + 1, int((_endMargin + _vsize.height - y) / _bandHeight) + 1);
    auto inRange = [first, last](const Bezier* band) {
        return band->getIndex() >= first && band->getIndex() <= last;
    };
    // The pool grows when a taller screen needs more bands, and stops growing when one cannot be
    // made.
    while (int(_bezierPool.size()) < last - first + 1 && addBand()) {
    }
    for (int i = first; i <= last; ++i) {
        const int z = i - first + 1;
        auto placed = std::find_if(_bezierPool.begin(), _bezierPool.end(),
                                   [i](const Bezier* band) { return band->getIndex() == i; });
        if (placed == _bezierPool.end()) {
            // Takes a band from outside the range; new ones qualify with their number -1.
            // setIndex() brings it into the range at once, so it is not taken twice, and bands
            // already in place are left untouched.
            placed = std::find_if_not(_bezierPool.begin(), _bezierPool.end(), inRange);
            if (placed == _bezierPool.end()) {
                continue;
            }
            (*placed)->setIndex(i);
        }
        (*placed)->setLocalZOrder(z);
    }
    for (Bezier* band : _bezierPool) {
        band->setVisible(inRange(band));
    }
}

// Clamped, so slides and thumb drags never aim past an end; only slideByTouch() takes the column
// there.
engine::Vec2 LevelScene::getLevelNodePosByRatio(float r) const {
    r = std::clamp(r, 0.0f, 1.0f);
    return engine::Vec2(_sideMargin, _topY + (_bottomY - _topY) * r);
}

engine::Vec2 LevelScene::getScrollBarPosByRatio(float r) const {
    r = std::clamp(r, 0.0f, 1.0f);
    return engine::Vec2(_scrollX, _scrollLowY + (_scrollHighY - _scrollLowY) * r);
}

// Takes ratios outside 0 ... 1 as well: while the column is overshot, the thumb waits at its end.
void LevelScene::setScrollBarPosByRatio(float r) {
    _scrollBar->setPositionY(getScrollBarPosByRatio(r).y);
}
