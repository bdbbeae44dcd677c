/*
 * Provides what screens share: a background, key and pointer handling, dialogs and the way out.
 * init() lifts the layer, builds the background and registers the key listener; onEnter() and
 * onExit() switch the pointer watch on and off, and leaving also saves the configuration. Keys go
 * to the first dialog in _msgBoxList that is not closed, and to the screen itself only when there
 * is none. Pressing a key moves the focus, while releasing Return or a back key acts.
 */
#include "screen_base/base_scene.h"

#include "ui/images.h"

#include <algorithm>

#include "config/config.h"
#include "dialogs/msg_box.h"
#include "dialogs/yes_or_no_msg_box.h"
#include "engine/panel.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "engine/texture.h"
#include "host/callbacks.h"
#include "host/tool.h"
#include "ui/screen_area.h"

// A reference, not a copy: what init() assigns to _vsize lands in ScreenArea::_size.
engine::Size& BaseScene::_vsize = ScreenArea::_size;

namespace {

// Height at the bottom of the screen that only the background covers.
constexpr float kLift = 100.0f;

}  // namespace

engine::RefPtr<engine::Scene> BaseScene::createScene() {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<BaseScene> layer = create();
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

bool BaseScene::init() {
    if (!Layer::init()) {
        return false;
    }
    const engine::Size visible = getStage()->getVisibleSize();
    // A visible area of 720 x 1280 gives 720 x 1180.
    _vsize = engine::Size(visible.width, visible.height - kLift);
    // Must come before createBackground(), which converts the screen's corner using the layer's
    // position.
    setPositionY(kLift);
    createBackground();
    _exitType = EXIT_ASK_HOST;
    bindKeyBoardEvent();
    bindBaseCustomEvent();
    return true;
}

void BaseScene::onEnter() {
    Layer::onEnter();
    Config::showTransition(this);
    Config::addEffectToBtn(this);
    watchPointer(true);
}

void BaseScene::onExit() {
    watchPointer(false);
    _screenFocus.hide();
    Config::saveData();
    Layer::onExit();
}

// The listeners capture this and are registered without a node, so onExit() takes them off the
// dispatcher by hand. Switching off twice is harmless, since both pointers are null after the
// first time.
void BaseScene::watchPointer(bool on) {
    engine::EventDispatcher& dispatcher = getStage()->getEventDispatcher();
    if (!on) {
        for (engine::EventListener* listener : {static_cast<engine::EventListener*>(_touchWatch.get()),
                                                static_cast<engine::EventListener*>(_mouseWatch.get())}) {
            if (listener) {
                dispatcher.removeEventListener(listener);
            }
        }
        _touchWatch = nullptr;
        _mouseWatch = nullptr;
        return;
    }
    // Already watching: a second pair of listeners would report each event twice.
    if (_touchWatch) {
        return;
    }
    _touchWatch = engine::TouchListener::create();
    _touchWatch->onTouchBegan = [this](engine::Touch*) {
        KeyFocus::pointerUsed();
        onPointerUsed();
        return false;  // only watches
    };
    _mouseWatch = engine::MouseListener::create();
    _mouseWatch->onMouseDown = _mouseWatch->onMouseMove =
        _mouseWatch->onMouseScroll = [this](const engine::MouseEvent&) {
            KeyFocus::pointerUsed();
            onPointerUsed();
        };
    dispatcher.addEventListenerWithFixedPriority(_touchWatch, -1);
    dispatcher.addEventListenerWithFixedPriority(_mouseWatch, -1);
}

engine::Panel* BaseScene::addBackground(engine::RefPtr<engine::Sprite> image, int zOrder) {
    // The panel covers the visible area, its bottom-left corner at the
    // screen's; the image is centred on the screen.
    const engine::Size visible = getStage()->getVisibleSize();
    // With the layer lifted by 100 and unscaled this is (0, -100), so the panel also covers the
    // strip below the layer.
    const engine::Vec2 origin = convertToNodeSpace(engine::Vec2(0, 0));
    engine::RefPtr<engine::Panel> panel = engine::Panel::create();
    panel->setPosition(origin);
    panel->setContentSize(visible);
    image->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    panel->addChild(std::move(image));
    // Taken before the move, which leaves `panel` empty. The caller gets a plain pointer; the
    // child list holds the panel.
    engine::Panel* raw = panel.get();
    addChild(std::move(panel), zOrder);
    return raw;
}

void BaseScene::createBackground() {
    const engine::Size visible = getStage()->getVisibleSize();
    if (engine::RefPtr<engine::Sprite> back = engine::Sprite::create(kSkyImage)) {
        const engine::Size size = back->getContentSize();
        // Stretched without keeping proportions: for 720 x 1280 the image becomes 770 x 1380,
        // which leaves 25 over at each side and 50 at top and bottom.
        back->setScale((visible.width + 50) / size.width, (visible.height + 100) / size.height);
        _skyPanel = addBackground(std::move(back), -100);
    }
    if (engine::RefPtr<engine::Sprite> pattern = createTiledSprite("local/kelv1_back1_0.png", visible)) {
        pattern->setOpacity(64);
        _patternTileHeight = float(pattern->getTexture()->getPixelsHigh());
        _patternPanel = addBackground(std::move(pattern), -99);
    }
}

// Cuts both panels from the top; `layerY` is in the layer's own coordinates. The panels keep their
// position, so only their height changes, down to 0 at the least. With a visible height of 1280,
// bottom is -100 and top 1180; for layerY 700 the sky panel becomes 800 high.
void BaseScene::showBackgroundOnlyBelow(float layerY) {
    const float bottom = convertToNodeSpace(engine::Vec2(0, 0)).y;
    const float top = bottom + getStage()->getVisibleSize().height;
    auto clipAt = [bottom](engine::Panel* panel, float height) {
        if (panel) {
            panel->setContentSize({panel->getContentSize().width, std::max(0.0f, height - bottom)});
            panel->setClippingEnabled(true);
        }
    };
    clipAt(_skyPanel, layerY);
    // The pattern's tiles are cut only along their own edges: a tile cut
    // elsewhere would be sampled afresh by a renderer that clips by scaling
    // less of the image, and its visible part could change by a pixel.
    float tileEdge = top;
    // Tile edges are counted down from the top. With tiles 128 high, top 1180 and layerY 700 the
    // edge goes 1052, 924, 796 and stops, as 668 would be too low; the pattern may thus reach
    // almost one tile above layerY. The height is tested first because a height of 0 would never
    // end the loop.
    while (_patternTileHeight > 0 && tileEdge - _patternTileHeight >= layerY) {
        tileEdge -= _patternTileHeight;
    }
    clipAt(_patternPanel, tileEdge);
}

void BaseScene::bindKeyBoardEvent() {
    engine::RefPtr<engine::KeyListener> listener = engine::KeyListener::create();
    listener->onKeyPressed = [this](engine::KeyCode key) {
        KeyFocus::keyUsed();
        onKeyPressed(key);
    };
    listener->onKeyReleased = [this](engine::KeyCode key) {
        if (key == engine::KeyCode::Back || key == engine::KeyCode::Escape) {
            onKeyExitReleased();
        } else if (key == engine::KeyCode::Return) {
            onReturnReleased();
        }
    };
    // Only a plain pointer is kept; the listener itself is handed to the dispatcher.
    _keyListener = listener.get();
    getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

// Dialogs are searched in the order they were added, so of two open ones the earlier gets the
// keys.
KeyFocus& BaseScene::activeFocus() {
    for (MsgBox* dialog : _msgBoxList) {
        if (!dialog->isClosed()) {
            return dialog->keyFocus();
        }
    }
    return _screenFocus;
}

void BaseScene::onKeyPressed(engine::KeyCode key) {
    switch (key) {
        case engine::KeyCode::Tab:
        case engine::KeyCode::Right:
        case engine::KeyCode::Down:
            activeFocus().move(1);
            break;
        case engine::KeyCode::Left:
        case engine::KeyCode::Up:
            activeFocus().move(-1);
            break;
        default:
            break;
    }
}

void BaseScene::onReturnReleased() {
    // When the focus has nothing to press, Return does the same as the back key.
    if (!activeFocus().press()) {
        onKeyExitReleased();
    }
}

std::vector<KeyFocus::Target> BaseScene::screenButtons() {
    std::vector<KeyFocus::Target> buttons;
    for (const engine::RefPtr<engine::Node>& child : getChildren()) {
        // Dialogs are left out because activeFocus() uses their own focus while they are open.
        if (dynamic_cast<MsgBox*>(child.get()) == nullptr) {
            for (KeyFocus::Target& button : KeyFocus::buttonsBelow(child.get())) {
                buttons.push_back(std::move(button));
            }
        }
    }
    return buttons;
}

void BaseScene::bindBaseCustomEvent() {
    // Saves when the game goes to the background as well, since onExit() need not run then.
    getStage()->getEventDispatcher().addEventListenerWithSceneGraphPriority(
        engine::CustomListener::create("CE_COME_TO_BACKGROUND", [] { Config::saveData(); }), this);
}

MsgBox* BaseScene::getMsgBoxByName(const std::string& name) const {
    for (MsgBox* dialog : _msgBoxList) {
        if (dialog->getName() == name) {
            return dialog;
        }
    }
    return nullptr;
}

bool BaseScene::hasOpenMsgBox() const {
    return std::any_of(_msgBoxList.begin(), _msgBoxList.end(),
                       [](const MsgBox* dialog) { return !dialog->isClosed(); });
}

void BaseScene::addMsgBox(engine::RefPtr<MsgBox> dialog) {
    if (!dialog) {
        return;
    }
    // The list holds plain pointers and the child list the references, so the pointer is stored
    // before the move empties `dialog`.
    _msgBoxList.push_back(dialog.get());
    addChild(std::move(dialog));
}

// Closes one dialog per key release: with two open, the third release reaches exit().
void BaseScene::onKeyExitReleased() {
    for (MsgBox* dialog : _msgBoxList) {
        if (!dialog->isClosed()) {
            dialog->close(true);
            return;
        }
    }
    exit();
}

void BaseScene::exit() {
    switch (_exitType) {
        case EXIT_POP:
            getStage()->popScene();
            break;
        case EXIT_ASK_HOST:
            // Without a rating page to offer (the desktop) back asks whether
            // to leave, as it does on the other screens.
            if (!Tool::hasRatingPage()) {
                askBeforeLeaving();
            } else if (Callbacks::onAppExit()) {
                // The program ends only when the host callback answers true; otherwise the screen
                // stays.
                getStage()->end();
            }
            break;
        default:
            askBeforeLeaving();
            break;
    }
}

void BaseScene::askBeforeLeaving() {
    // The question may be null, in which case nothing happens, and one that is already open is not
    // opened again.
    if (YesOrNoMsgBox* question = getExitMsgBox(); question && question->isClosed()) {
        question->open(true);
    }
}
