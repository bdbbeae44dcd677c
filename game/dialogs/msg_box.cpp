/*
 * Runs the life of a modal dialog: `init` prepares a hidden dim background and a touch guard, a
 * subclass then installs its box through `initBox`, and `open` and `close` can alternate from
 * there on. Opening first settles where the box rests, kept in `_boxPos`, and then animates it
 * there; closing plays the way back and hides it. `_boxPos` is in the dialog's own coordinates and
 * is shared by the advertisement placement, the opening and the touch guard. Either direction
 * stops the running animations first, so a dialog can be reversed halfway.
 */
#include "dialogs/msg_box.h"

#include <cmath>

#include "config/config.h"
#include "engine/actions.h"
#include "engine/stage.h"
#include "host/callbacks.h"
#include "ui/screen_area.h"

namespace {

constexpr int kDialogZOrder = 8888;
constexpr int kBoxZOrder = 100;
// Above the box, so that the guard hears a touch before the box's buttons.
constexpr int kTouchGuardZOrder = kBoxZOrder + 1;
constexpr const char* kTouchGuardKey = "OpenTouchGuard";
constexpr uint8_t kDimOpacity = 159;
// Room kept above and below a box that is scaled down to fit.
constexpr float kFitRoom = 20.0f;
constexpr float kFlipSeconds = 0.2f;
constexpr float kDimInSeconds = 1.0f;
constexpr float kDimOutSeconds = 0.5f;
const engine::Vec3 kEdgeOn(90, 0, 0);

}  // namespace

// A virtual call in a destructor reaches this class's version, so a subclass's override of
// `closeNativeAds` does not run here.
MsgBox::~MsgBox() {
    closeNativeAds();
    Callbacks::onMsgBoxDestory();
}

bool MsgBox::init() {
    if (!Layer::init()) {
        return false;
    }
    // The size must be set before `initBackground`, which derives the first `_boxPos` from it, and
    // before a subclass installs a box, which is centred and fitted by it.
    setContentSize(ScreenArea::_size);
    setAnchorPoint(engine::Vec2(0, 0));
    setPosition(0, 0);
    setLocalZOrder(kDialogZOrder);
    initBackground();
    addTouchGuard();
    return true;
}

// The listener stays registered for good and decides touch by touch. Returning true claims the
// touch, and swallowing then keeps it from the buttons underneath; returning false lets it pass on
// as if there were no guard.
void MsgBox::addTouchGuard() {
    engine::RefPtr<engine::Node> guard = engine::Node::create();
    engine::RefPtr<engine::TouchListener> listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch) {
        return _guardingTouches && isOnBoxAtRest(touch->getLocation());
    };
    getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, guard.get());
    addChild(std::move(guard), kTouchGuardZOrder);
}

// Measures against the place where the box will come to rest, because during the flip its live
// outline is turned and narrower than what the user is about to see. With `_boxPos` at (320, 480)
// and an unscaled box 567 wide, a touch at x 600 is 280 from the centre and inside the half width
// of 283.5; one at x 610 is outside and reaches the dim.
bool MsgBox::isOnBoxAtRest(const engine::Vec2& world) const {
    if (!_box) {
        return false;
    }
    // `fitBox` scales both axes alike, so the x scale serves for the height too.
    const engine::Size size = _box->getContentSize() * _box->getScaleX();
    const engine::Vec2 p = convertToNodeSpace(world) - _boxPos;
    return std::abs(p.x) <= size.width / 2 && std::abs(p.y) <= size.height / 2;
}

void MsgBox::setGuardingTouches(bool on) {
    _guardingTouches = on;
    if (on) {
        scheduleOnce([this](float) { _guardingTouches = false; }, kTouchGuardSeconds, kTouchGuardKey);
    } else {
        unschedule(kTouchGuardKey);
    }
}

void MsgBox::initBackground() {
    if (_background) {
        return;
    }
    const engine::Size visible = getStage()->getVisibleSize();
    engine::RefPtr<engine::Panel> background = engine::Panel::create();
    background->setTouchEnabled(true);
    background->setContentSize(visible);
    background->setBackgroundColorType(engine::BackgroundColorType::Solid);
    background->setBackgroundColor(engine::Color3B(0, 0, 0));
    background->setBackgroundColorOpacity(kDimOpacity);
    background->setVisible(false);
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background->setPosition(visible.width / 2, visible.height / 2);
    _background = background.get();
    addChild(background);
    // The resting place starts as the dialog's centre; `adjustPosAndSizeForNativeAds` sets it
    // afresh at each opening.
    _boxPos = engine::Vec2(getContentSize().width / 2, getContentSize().height / 2);
    backBindEvent();

    engine::RefPtr<engine::MouseListener> shield = engine::MouseListener::create();
    shield->setSwallowMouse(true);
    // Starts disabled, because the dialog exists long before it is shown and must not take the
    // mouse from the screen meanwhile. `open` and `close` switch it.
    shield->setEnabled(false);
    _mouseShield = shield.get();
    getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(shield, background.get());
}

void MsgBox::backBindEvent() {
    if (_background) {
        _background->setClickHandler([this](engine::Widget*) { close(true); });
    }
}

engine::RefPtr<engine::ImageView> MsgBox::createScale9(const std::string& frame, const engine::Size& size,
                                                       const engine::Rect& capInsets,
                                                       const engine::Color3B& colour) {
    // When the frame is missing, an empty image takes its place, so that callers can still size
    // and position the result.
    engine::RefPtr<engine::ImageView> image = engine::ImageView::create(frame, engine::TextureSource::Frame);
    if (!image) {
        image = engine::ImageView::create();
    }
    image->setTouchEnabled(true);
    image->setScale9Enabled(true);
    image->setCapInsets(capInsets);
    image->setContentSize(size);
    image->setColor(colour);
    image->setCascadeOpacityEnabled(true);
    return image;
}

void MsgBox::initBox(const engine::Size& size, float top, float bottom) {
    const engine::Color3B white(255, 255, 255);
    // The box has to be installed before the title is made: replacing an earlier box clears
    // `_titleBack` and `_titleLabel`, and the title strip is added to the new one.
    initBox(createScale9("kelv1_msgbox_back2_0.png", size, engine::Rect(32, 136, 4, 4), white), top, bottom);

    engine::RefPtr<engine::ImageView> title = createScale9(
        "kelv1_msgbox_title0_0.png", engine::Size(size.width, 98), engine::Rect(400, 40, 10, 10), white);
    title->setAnchorPoint(engine::Vec2(0, 1));
    title->setPosition(0, _box->getContentSize().height);
    _titleBack = title.get();
    _box->addChild(title);

    engine::RefPtr<engine::Label> label = engine::Label::createWithSystemFont(
        "", "", 45, engine::Size(), engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    label->setPosition(size.width * 0.5f, 56);
    _titleLabel = label.get();
    _titleBack->addChild(label);
}

// The box is as high as the back panel plus the room on both sides, and the panel's lower edge
// stands at `bottom`. A panel 401 high with 167 above and 0 below gives a box of 568 with the
// panel at y 0.
void MsgBox::initBox(engine::RefPtr<engine::Node> back, float top, float bottom) {
    engine::RefPtr<engine::Panel> box = engine::Panel::create();
    box->setTouchEnabled(true);
    box->setCascadeOpacityEnabled(true);
    const engine::Size backSize = back->getContentSize();
    box->setContentSize(engine::Size(backSize.width, backSize.height + top + bottom));
    back->setAnchorPoint(engine::Vec2(0.5f, 0));
    back->setPosition(box->getContentSize().width * 0.5f, bottom);
    engine::Node* backNode = back.get();
    box->addChild(back);
    setBox(box);
    // Stored only after `setBox`, which resets this pointer when it removes an earlier box.
    _boxBack = backNode;
}

// The panel and title pointers refer to nodes inside the old box, so they are cleared along with
// it. A null `box` just removes the old one; `open` and `close` then skip the box's animation and
// the finished calls.
void MsgBox::setBox(engine::RefPtr<engine::Node> box) {
    if (_box) {
        _box->removeFromParent();
        _box = nullptr;
        _boxBack = nullptr;
        _titleBack = nullptr;
        _titleLabel = nullptr;
    }
    if (!box) {
        return;
    }
    _box = box.get();
    _box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _box->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    _box->setVisible(false);
    fitBox();
    addChild(box, kBoxZOrder);
}

// A dialog 500 high with a box of 540 gives 500 / 560, about 0.89, and the box shrinks. At 960
// high the factor is about 1.71 and is not applied, so a small box is not blown up.
void MsgBox::fitBox() {
    const float scale = getContentSize().height / (_box->getContentSize().height + kFitRoom);
    if (scale < 1) {
        _box->setScale(scale);
    }
}

void MsgBox::setTitleText(const std::string& text) {
    if (_titleLabel) {
        _titleLabel->setString(text);
    }
}

void MsgBox::onEnter() {
    Layer::onEnter();
    if (_background) {
        const engine::Size visible = getStage()->getVisibleSize();
        _background->setPosition(convertToNodeSpace(engine::Vec2(visible.width / 2, visible.height / 2)));
    }
    Config::visitNode(this, [](engine::Node* node) {
        if (auto* label = dynamic_cast<engine::Label*>(node)) {
            label->enableShadow(engine::Color4B(96, 96, 96, 128), engine::Size(1, -1), 1);
        }
    });
    Config::addEffectToBtn(this);
}

std::vector<KeyFocus::Target> MsgBox::focusTargets() {
    return _box ? KeyFocus::buttonsBelow(_box) : std::vector<KeyFocus::Target>{};
}

// Goes through the virtual `focusTargets`, so a subclass that overrides only that also changes the
// default. Null when there is nothing to focus.
engine::Node* MsgBox::getDefaultButton() {
    const std::vector<KeyFocus::Target> targets = focusTargets();
    return targets.empty() ? nullptr : targets.front().node;
}

// The order matters. The guard is up before any callback runs, and the advertisement is settled
// before the box is placed, since that step may change both the box's width and `_boxPos`.
// `_openCallback` runs while the box is still in its old state, so it can fill in content before
// anything shows.
void MsgBox::open(bool animated) {
    _closed = false;
    setGuardingTouches(animated);
    if (_mouseShield) {
        _mouseShield->setEnabled(true);
    }
    Callbacks::onMsgBoxOpen(_type);
    showNativeAds();
    if (_openCallback) {
        _openCallback();
    }
    if (_box) {
        _box->setVisible(true);
        // Reopening during a close would otherwise leave the old fade running, and its final
        // `Hide` would take the new box off the screen. The finished calls of that interrupted
        // close are dropped with it.
        _box->stopAllActions();
        _box->setPosition(_boxPos);
        if (animated) {
            _box->setRotation3D(kEdgeOn);
            _box->setOpacity(0);
            _box->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::RotateTo::create(kFlipSeconds, engine::Vec3(0, 0, 0)),
                                      engine::FadeIn::create(kFlipSeconds)),
                engine::Call::create([this] { Callbacks::onMsgBoxOpenFinished(_type); }),
                engine::Call::create([this] {
                    if (_openFinishedCallback) {
                        _openFinishedCallback();
                    }
                })));
        } else {
            _box->setRotation3D(engine::Vec3(0, 0, 0));
            _box->setOpacity(255);
            Callbacks::onMsgBoxOpenFinished(_type);
            if (_openFinishedCallback) {
                _openFinishedCallback();
            }
        }
    }
    if (KeyFocus::keyboardInUse()) {
        _keyFocus.show(getDefaultButton());
    } else {
        _keyFocus.hide();
    }
    if (_background) {
        _background->setVisible(true);
        _background->stopAllActions();
        _background->setTouchEnabled(true);
        _background->setOpacity(0);
        _background->runAction(engine::FadeIn::create(kDimInSeconds));
    }
    getStage()->getEventDispatcher().dispatchCustomEvent("CE_MSGBOX_OPEN");
}

void MsgBox::close(bool animated) {
    // Set first, so that `isClosed()` already answers true inside the close hook and callbacks.
    _closed = true;
    setGuardingTouches(false);
    if (_mouseShield) {
        _mouseShield->setEnabled(false);
    }
    closeNativeAds();
    Callbacks::onMsgBoxClose(_type);
    if (_closeCallback) {
        _closeCallback();
    }
    if (_background) {
        _background->stopAllActions();
        // Touches stop at once although the dim remains visible for half a second, so a second tap
        // on it doesn't start another close.
        _background->setTouchEnabled(false);
        _background->runAction(
            engine::Sequence::create(engine::FadeOut::create(kDimOutSeconds), engine::Hide::create()));
    }
    if (_box) {
        _box->stopAllActions();
        // Shared by both branches. After an animated close it runs once the box is hidden, later
        // than the "CE_MSGBOX_CLOSE" event; without animation it runs before that event.
        auto finished = [this] {
            Callbacks::onMsgBoxCloseFinished(_type);
            if (_closeFinishedCallback) {
                _closeFinishedCallback();
            }
        };
        if (animated) {
            // The turn and the fade are two separate actions that run side by side for the same
            // time; the hiding and the finished calls hang on the fade.
            _box->runAction(engine::RotateTo::create(kFlipSeconds, kEdgeOn));
            _box->runAction(engine::Sequence::create(engine::FadeOut::create(kFlipSeconds),
                                                     engine::Hide::create(), engine::Call::create(finished)));
        } else {
            _box->setVisible(false);
            finished();
        }
    }
    getStage()->getEventDispatcher().dispatchCustomEvent("CE_MSGBOX_CLOSE");
}

void MsgBox::setBoxWidth(float width) {
    if (!_box) {
        return;
    }
    _box->setContentSize(engine::Size(width, _box->getContentSize().height));
    if (_boxBack) {
        // The panel is anchored at its middle and must move when the width changes. The title
        // strip is anchored at its left edge, so for it a new width is enough.
        _boxBack->setPositionX(width * 0.5f);
        auto* image = dynamic_cast<engine::ImageView*>(_boxBack);
        if (image && image->isScale9Enabled()) {
            image->setContentSize(engine::Size(width, image->getContentSize().height));
        }
    }
    if (_titleBack) {
        _titleBack->setContentSize(engine::Size(width, _titleBack->getContentSize().height));
    }
}

void MsgBox::setBoxContentSize(const engine::Size& size) {
    if (!_box || !_boxBack) {
        return;
    }
    // The room above and below the panel is recovered from the two heights. A box of 568 around a
    // panel of 401 has 167 extra, so a new panel height of 300 gives a box of 467.
    const float extra = _box->getContentSize().height - _boxBack->getContentSize().height;
    _box->setContentSize(engine::Size(size.width, size.height + extra));
    _boxBack->setContentSize(size);
    _boxBack->setPosition(size.width * 0.5f, _boxBack->getPositionY());
    if (_titleBack) {
        _titleBack->setPosition(0, size.height);
    }
    fitBox();
}

void MsgBox::showNativeAds() {
    // The hook reports its answer by writing to `mode` and `adSize`. If it leaves them alone, mode
    // 0 centres the box.
    int mode = 0;
    engine::Size adSize;
    const float boxHeight = _box ? _box->getContentSize().height : 0.0f;
    Callbacks::onMsgBoxShowNativeAds(_type, boxHeight, mode, adSize);
    adjustPosAndSizeForNativeAds(mode, adSize);
}

void MsgBox::closeNativeAds() {
    Callbacks::onCloseNativeAds();
}

void MsgBox::adjustPosAndSizeForNativeAds(int mode, const engine::Size& adSize) {
    if ((mode != 1 && mode != 3) || !_box) {
        _boxPos = engine::Vec2(getContentSize().width / 2, getContentSize().height / 2);
        return;
    }
    setBoxWidth(adSize.width);
    const engine::Size visible = getStage()->getVisibleSize();
    const float x = visible.width * 0.5f;
    // This is the height of the box's centre above the bottom of the visible area for an ad at the
    // bottom. With an ad 250 high, a box of 540 and a margin of 10 it is 250 + 270 + 10 = 530;
    // mode 1 mirrors it, so 960 visible points give 430.
    float y = adSize.height + _box->getContentSize().height * 0.5f + _adsMargin;
    if (mode == 1) {
        y = visible.height - y;
    }
    // The sum was made in world coordinates, while the box is positioned inside the dialog, whose
    // parent may be offset.
    _boxPos = convertToNodeSpace(engine::Vec2(x, y));
}
