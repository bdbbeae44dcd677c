#pragma once

// BaseScene: the common base of the game's screens (a full-screen layer).
// It gives every screen the two background images, the screen area
// BaseScene::_vsize, the back-key behaviour and the saving of the records
// whenever the screen is left or the application goes to the background.
//
// Layout: the layer sits 100 points up (position (0, 100)), so that the bottom
// 100 points of the screen show only the background; screens lay their
// content out inside _vsize, the visible size less those 100 points.
//
// Back key (the phone's back key, Escape on a desktop keyboard):
// onKeyExitReleased(), heard only while the screen is the running one.
// Keyboard focus: Tab and the arrows move the focus of the first open dialog
// (else the screen's own, over its buttons), Enter presses the focused
// button; with no focus shown Enter acts as the back key. Touch and mouse
// input hide every focus.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "ui/key_focus.h"

namespace engine {
class Panel;
class Sprite;
}  // namespace engine

class ConfigMsgBox;
class MsgBox;
class YesOrNoMsgBox;

class BaseScene : public engine::Layer {
public:
    // What the back key does when no dialog is open.
    enum ExitType : int32_t {
        EXIT_ASK_HOST = 0,    // ask the host (Callbacks::onAppExit); the main menu
        EXIT_POP = 1,         // back to the previous screen; the level map
        EXIT_ASK_QUIT = 2,    // ask whether to leave the game
        EXIT_ASK_RETURN = 3,  // ask whether to go back to the menu; the game scene
    };

    // The sky behind every screen.
    static constexpr const char* kSkyImage = "local/kelv1_back0_0.png";

    static engine::RefPtr<BaseScene> create() { return engine::createHelper<BaseScene>(); }
    // A scene holding a plain base screen: the first screen until the main
    // menu exists.
    static engine::RefPtr<engine::Scene> createScene();

    // Sets _vsize, lifts the layer by 100 points, adds the backgrounds, sets
    // the exit kind to EXIT_ASK_HOST and installs the two listeners. Derived
    // screens call it first and set their exit kind afterwards.
    bool init() override;
    // Fades the screen in and gives its buttons the click sound.
    void onEnter() override;
    // Saves the dirty records, then leaves.
    void onExit() override;

    // Adds the two background sprites: the sky (kSkyImage) stretched to
    // (W + 50) x (H + 100) at z -100, and "local/kelv1_back1_0.png" tiled over
    // W x H at its natural size with opacity 64 at z -99, both centred on the
    // screen (W x H = the visible size), each in a panel over the visible
    // area at that z. A missing image is skipped.
    virtual void createBackground();
    // Opaque content covers the whole width of the screen from `layerY`
    // (this layer's units) up: the backgrounds are then drawn only below it
    // (clipped), so that nothing fills the pixels they cannot show.
    void showBackgroundOnlyBelow(float layerY);
    // The back-key action: closes (animated) the first dialog of the dialog
    // list that is not closed; with every dialog closed, exit().
    virtual void onKeyExitReleased();

    // Installs the key listener (scene-graph priority of this screen).
    void bindKeyBoardEvent();
    // A key went down (repeats are dropped). Tab or an arrow moves the focus
    // of the first open dialog, else the screen's own.
    virtual void onKeyPressed(engine::KeyCode key);
    // A touch or the mouse was used while the screen runs (every focus is
    // hidden already).
    virtual void onPointerUsed() {}
    // Enter: presses the shown focus, else acts as the back key.
    virtual void onReturnReleased();
    // The focus keys act on: the first open dialog's, else the screen's.
    KeyFocus& activeFocus();
    KeyFocus& screenFocus() { return _screenFocus; }
    // Installs the listener of "CE_COME_TO_BACKGROUND", which saves the records.
    void bindBaseCustomEvent();

    // The back-key action when no dialog is open, by exit kind: EXIT_POP pops
    // this screen; EXIT_ASK_HOST ends the application when
    // Callbacks::onAppExit() answers true, or, on a host without a rating
    // page (the desktop), asks first like the other kinds.
    void exit();

    // The first dialog of the dialog list whose node name is `name` (byte for
    // byte), or null.
    MsgBox* getMsgBoxByName(const std::string& name) const;
    // True while any dialog of the dialog list is not closed.
    bool hasOpenMsgBox() const;
    // Adds `dialog` as a child (at the local z-order it has) and appends it
    // to the dialog list.
    void addMsgBox(engine::RefPtr<MsgBox> dialog);
    // The screen's settings dialog, "ConfigMsgBox", made on first use and
    // the same object afterwards. The caller opens it.
    ConfigMsgBox* getConfigMsgBox();
    // The screen's exit question, "ExitMsgBox", made on first use: with exit
    // kind EXIT_ASK_RETURN it asks whether to go back to the menu (type
    // RETURN), otherwise whether to leave the game (type EXIT). Yes pops
    // this screen.
    YesOrNoMsgBox* getExitMsgBox();

    int32_t getExitType() const { return _exitType; }
    void setExitType(int32_t type) { _exitType = type; }

    // The visible size less 100 points of height, set each time a screen is
    // made: the screen area that dialogs lay out in too (ScreenArea::_size).
    static engine::Size& _vsize;

protected:
    // Every dialog this screen made, in the order made. The dialogs are also
    // children of the screen, which owns them (see addMsgBox).
    std::vector<MsgBox*> _msgBoxList;
    int32_t _exitType = EXIT_ASK_HOST;
    engine::KeyListener* _keyListener = nullptr;
    // The screen's own buttons, outside its dialogs.
    KeyFocus _screenFocus{[this] { return screenButtons(); }};

private:
    std::vector<KeyFocus::Target> screenButtons();
    // Touch and mouse input, heard before everything while the screen runs,
    // hide the keyboard's focus.
    void watchPointer(bool on);
    engine::RefPtr<engine::TouchListener> _touchWatch;
    engine::RefPtr<engine::MouseListener> _mouseWatch;

    // Opens the exit question unless it is open.
    void askBeforeLeaving();
    // Adds a panel over the visible area at `zOrder` holding `image`,
    // centred on the screen; the panel clips it once the screen says what
    // covers it.
    engine::Panel* addBackground(engine::RefPtr<engine::Sprite> image, int zOrder);

    engine::Panel* _skyPanel = nullptr;
    engine::Panel* _patternPanel = nullptr;
    float _patternTileHeight = 0;
};
