#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/events.h"
#include "engine/image_view.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/panel.h"
#include "host/dialog_ad_margin.h"
#include "host/msg_box_type.h"
#include "ui/key_focus.h"

// The base of every modal dialog: a dimming background over the visible area
// and a box (back panel, optional title strip, the subclass's content) that
// flips in about the horizontal axis while it fades in, and flips out while
// it fades out. Each opening and closing is told to the Callbacks hooks, to
// the four optional callbacks below and, as "CE_MSGBOX_OPEN" /
// "CE_MSGBOX_CLOSE", to the stage's event dispatcher.
//
// A screen makes each dialog once, keeps it as a child (and in its dialog
// list) and reuses it with open / close. Main thread only.
class MsgBox : public engine::Layer {
public:
    // Which dialog the hooks are told about (MsgBox::RESULT and so on).
    using Type = MsgBoxType;
    using enum MsgBoxType;

    // Gap in points between the box and an in-dialog advertisement; the ad
    // hook overwrites it when it shows one.
    static inline float& _adsMargin = DialogAdMargin::points;

    // Called when an opening starts / has finished, when a closing starts /
    // has finished. Empty ones are skipped.
    std::function<void()> _openCallback;
    std::function<void()> _openFinishedCallback;
    std::function<void()> _closeCallback;
    std::function<void()> _closeFinishedCallback;
    Type _type = PLAIN;

    // Closes any advertisement, tells the hooks, then drops the callbacks.
    ~MsgBox() override;

    // Layer set-up, then: content size the screen area (ScreenArea::_size,
    // which screens know as BaseScene::_vsize), anchor and position (0, 0),
    // local z-order 8888, and the (hidden) dimming background.
    bool init() override;
    // Re-centres the background on the visible area (the dialog's parent may
    // be offset), gives every label a soft shadow and every button the click
    // sound.
    void onEnter() override;

    // Shows the dialog: animated, the box turns from edge-on to flat and
    // fades in over 0.2 s and the open-finished calls come at the end; not
    // animated, the box shows at once and they come before open returns. The
    // background fades in over 1 s in both cases.
    //
    // Animated, the box takes no touch that begins in the first
    // kTouchGuardSeconds: a tap aimed at what lay under it (the second tap
    // of a quick pair) must not press a button that just appeared there.
    // The dim around the box still closes the dialog at once.
    // While it is open, the screen behind hears no mouse button or wheel.
    virtual void open(bool animated);
    // The opening flip and the longest gap at which a second tap still
    // belongs to the first (the desktop's usual double-click time).
    static constexpr float kTouchGuardSeconds = 0.5f;
    // True from an animated open until kTouchGuardSeconds have passed.
    bool isGuardingTouches() const { return _guardingTouches; }
    // Hides the dialog (the mirror of open; the background fades out over
    // 0.5 s). Closing a closed dialog runs the whole sequence again: callers
    // that must avoid that test isClosed() first.
    virtual void close(bool animated);
    bool isClosed() const { return _closed; }

    // Box width; the back panel is re-centred and, with the title strip,
    // widened. Subclasses re-place their content after calling the base.
    virtual void setBoxWidth(float width);
    // The back panel becomes `size`, the box grows with it (keeping the room
    // given to initBox), the title strip moves to the new top, and the box is
    // fitted into the dialog's height again.
    virtual void setBoxContentSize(const engine::Size& size);

    // Asks the ad hook for an in-dialog advertisement and places the box for it.
    virtual void showNativeAds();
    virtual void closeNativeAds();
    // Mode 1 (ad at the top) or 3 (ad at the bottom): the box takes the ad's
    // width and stands `_adsMargin` beyond the ad's edge; any other mode
    // centres it.
    void adjustPosAndSizeForNativeAds(int mode, const engine::Size& adSize);

    void setTitleText(const std::string& text);

    // The keyboard's focus over the box's buttons. A dialog that opens while
    // the keyboard is in use shows it on its default button.
    KeyFocus& keyFocus() { return _keyFocus; }
    // What the focus moves over: the box's buttons.
    virtual std::vector<KeyFocus::Target> focusTargets();
    // What the focus shows on first: the first of the focus targets.
    virtual engine::Node* getDefaultButton();

    engine::Node* getBox() const { return _box; }
    engine::Node* getBoxBack() const { return _boxBack; }
    engine::ImageView* getTitleBack() const { return _titleBack; }
    engine::Label* getTitleLabel() const { return _titleLabel; }
    engine::Panel* getBackground() const { return _background; }
    const engine::Vec2& getBoxPos() const { return _boxPos; }

protected:
    // Makes the dimming background unless it exists.
    void initBackground();
    // A tap on the background closes the dialog with its animation.
    void backBindEvent();
    // A touch-enabled nine-slice image of a frame, of `size`, tinted
    // `colour`, cascading its opacity.
    static engine::RefPtr<engine::ImageView> createScale9(const std::string& frame, const engine::Size& size,
                                                          const engine::Rect& capInsets,
                                                          const engine::Color3B& colour);
    // The standard box: a cream back panel of `size` with a title strip
    // across its top and `top` / `bottom` points of room above / below it.
    void initBox(const engine::Size& size, float top, float bottom);
    // A box around `back`, with that much room above and below it.
    void initBox(engine::RefPtr<engine::Node> back, float top, float bottom);
    // Installs `box` (replacing an earlier one): centred, hidden, and scaled
    // down when it does not fit the dialog's height with 20 points of room.
    void setBox(engine::RefPtr<engine::Node> box);

private:
    void fitBox();
    // Swallows every touch that begins on the box while the opening guard is on.
    void addTouchGuard();
    // `world` lies where the box stands once open (flat, at _boxPos).
    bool isOnBoxAtRest(const engine::Vec2& world) const;
    void setGuardingTouches(bool on);

    bool _closed = true;
    bool _guardingTouches = false;
    KeyFocus _keyFocus{[this] { return focusTargets(); }};
    engine::MouseListener* _mouseShield = nullptr;
    engine::Node* _box = nullptr;
    engine::Node* _boxBack = nullptr;
    engine::ImageView* _titleBack = nullptr;
    engine::Label* _titleLabel = nullptr;
    engine::Panel* _background = nullptr;
    engine::Vec2 _boxPos;
};
