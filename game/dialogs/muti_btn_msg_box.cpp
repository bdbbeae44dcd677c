/*
 * Collects buttons for the box and puts off their layout: addBtn only records the button and marks
 * the list as changed, and open sizes the box and places the rows once before the base class shows
 * it.
 */
#include "dialogs/muti_btn_msg_box.h"

#include "dialogs/create_btn.h"

namespace {

constexpr float kRowHeight = 110.0f;

}  // namespace

bool MutiBtnMsgBox::init() {
    if (!MsgBox::init()) {
        return false;
    }
    _needAdjust = false;
    initBox(engine::Size(567, 330), 0, 0);
    return true;
}

bool MutiBtnMsgBox::addBtn(const std::string& name, const std::string& text,
                           engine::Widget::ClickHandler onClick) {
    // The handler is passed without a move because the list entry below still needs it.
    engine::RefPtr<engine::Button> button = createBtn(text, engine::Size(313, 90), onClick);
    if (!button) {
        return false;
    }
    button->setName(name);
    _btnList.push_back(BtnInfo{button.get(), std::move(onClick)});
    getBox()->addChild(button);
    _needAdjust = true;
    return true;
}

void MutiBtnMsgBox::adjustBtnPosition() {
    const float width = getBox()->getContentSize().width;
    const float n = float(_btnList.size());
    // With 3 buttons the box becomes 100 + 3.5 * 110 = 485 high and the buttons stand at 330, 220
    // and 110.
    setBoxContentSize(engine::Size(width, 100 + (n + 0.5f) * kRowHeight));
    for (size_t k = 0; k < _btnList.size(); ++k) {
        _btnList[k].btn->setPosition(width / 2, (n - float(k)) * kRowHeight);
    }
}

void MutiBtnMsgBox::open(bool animated) {
    if (_needAdjust) {
        adjustBtnPosition();
        _needAdjust = false;
    }
    MsgBox::open(animated);
}

void MutiBtnMsgBox::setBoxWidth(float width) {
    MsgBox::setBoxWidth(width);
    for (const BtnInfo& info : _btnList) {
        info.btn->setPositionX(width * 0.5f);
    }
}
