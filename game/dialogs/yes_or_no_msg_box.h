#pragma once

#include <functional>
#include <string>

#include "dialogs/msg_box.h"
#include "engine/button.h"

// A question with a yes and a no button (the exit, return and restart
// questions). Either button runs its callback and then closes the dialog with
// its animation, unless the callback already closed it. The owner sets the
// text, the title, the type and the callbacks after creation.
class YesOrNoMsgBox : public MsgBox {
public:
    static engine::RefPtr<YesOrNoMsgBox> create() { return engine::createHelper<YesOrNoMsgBox>(); }
    // A dialog with `text` as its question and `onYes` as its yes callback.
    static engine::RefPtr<YesOrNoMsgBox> create(const std::string& text, std::function<void()> onYes);

    std::function<void()> _yesCallback;
    std::function<void()> _noCallback;

    // The standard 567 x 334 box with title strip, the two buttons and the
    // question ("STR_YES_NO" until setText), drawn above other dialogs
    // (local z-order 10000). Both callbacks empty.
    bool init() override;

    virtual engine::Label* getLabel() const { return _label; }
    // The question; it wraps at 460 points when it is wider than that, into
    // lines as even as its breaks allow, each centred.
    virtual void setText(const std::string& text);
    // Yes at the left, no at the right, 40 points from the edges; the
    // question centred above them.
    void setBoxWidth(float width) override;

    engine::Button* getYesButton() const { return _yesBtn; }
    engine::Button* getNoButton() const { return _noBtn; }

private:
    // Runs a copy of the callback (it may replace itself), then closes.
    void answer(std::function<void()> callback);

    engine::Label* _label = nullptr;
    engine::Button* _yesBtn = nullptr;
    engine::Button* _noBtn = nullptr;
};
