/*
 * Turns a press on either button into one path: answer runs the matching callback, then closes the
 * box if it is still open. init makes both buttons and the label before it calls setText and
 * setBoxWidth, because each of those returns early while a pointer it needs is null.
 */
#include "dialogs/yes_or_no_msg_box.h"

#include "config/config.h"
#include "dialogs/create_btn.h"

namespace {

constexpr float kMaxTextWidth = 460.0f;
const engine::Size kButtonSize(188, 90);

}  // namespace

engine::RefPtr<YesOrNoMsgBox> YesOrNoMsgBox::create(const std::string& text, std::function<void()> onYes) {
    engine::RefPtr<YesOrNoMsgBox> box = create();
    if (box) {
        box->setText(text);
        // init leaves both callbacks empty, so this has to come after create().
        box->_yesCallback = std::move(onYes);
    }
    return box;
}

bool YesOrNoMsgBox::init() {
    if (!MsgBox::init()) {
        return false;
    }
    setLocalZOrder(10000);
    initBox(engine::Size(567, 334), 0, 0);

    // The lambda reads _yesCallback at the press, so a callback set after init is the one that
    // runs.
    engine::RefPtr<engine::Button> yes =
        createBtn(Config::getText("STR_YES"), kButtonSize, [this](engine::Widget*) { answer(_yesCallback); });
    engine::RefPtr<engine::Button> no =
        createBtn(Config::getText("STR_NO"), kButtonSize, [this](engine::Widget*) { answer(_noCallback); });
    if (!yes || !no) {
        return false;
    }
    _yesBtn = yes.get();
    _noBtn = no.get();
    getBox()->addChild(yes);
    getBox()->addChild(no);

    engine::RefPtr<engine::Label> label = engine::Label::createWithSystemFont(
        "", "", 45, engine::Size(), engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    label->setTextColor(engine::Color4B(38, 38, 38, 255));
    label->setEvenLines(true);
    _label = label.get();
    getBox()->addChild(label);
    setText(Config::getText("STR_YES_NO"));

    setBoxWidth(getBox()->getContentSize().width);
    _yesCallback = nullptr;
    _noCallback = nullptr;
    return true;
}

void YesOrNoMsgBox::setText(const std::string& text) {
    if (!_label) {
        return;
    }
    const float height = _label->getDimensions().height;
    _label->setString(text);
    // Width 0 lifts the wrap of an earlier text, so the new one is measured unwrapped: 500 points
    // get wrapped at 460, 300 stay as they are.
    _label->setDimensions(0, height);
    if (_label->getContentSize().width > kMaxTextWidth) {
        _label->setDimensions(kMaxTextWidth, height);
    }
}

void YesOrNoMsgBox::setBoxWidth(float width) {
    MsgBox::setBoxWidth(width);
    if (!_yesBtn || !_noBtn || !_label) {
        return;
    }
    const engine::Size button = _yesBtn->getContentSize();
    // With 188 x 90 buttons in a box 567 wide, yes is centred at (134, 75), no at (433, 75) and
    // the question at (283.5, 210).
    _yesBtn->setPosition(40 + button.width / 2, 30 + button.height / 2);
    _noBtn->setPosition(width - button.width / 2 - 40, 30 + button.height / 2);
    _label->setPosition(width / 2, button.height + 120);
}

void YesOrNoMsgBox::answer(std::function<void()> callback) {
    if (callback) {
        callback();
    }
    if (!isClosed()) {
        close(true);
    }
}
