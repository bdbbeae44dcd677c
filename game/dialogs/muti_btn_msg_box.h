#pragma once

#include <string>
#include <vector>

#include "dialogs/msg_box.h"
#include "engine/button.h"

// A title and a vertical list of buttons, added one by one (the difficulty
// chooser). The list is laid out when the dialog next opens: the box grows
// with the number of buttons, the first added at the top, the last 110
// points above the box's bottom, one every 110 points.
class MutiBtnMsgBox : public MsgBox {
public:
    struct BtnInfo {
        engine::Button* btn = nullptr;
        engine::Widget::ClickHandler callback;
    };

    static engine::RefPtr<MutiBtnMsgBox> create() { return engine::createHelper<MutiBtnMsgBox>(); }

    // The standard 567 x 330 box with title strip and no buttons.
    bool init() override;

    // Adds a 313 x 90 dialog button titled `text`, named `name`, clicking
    // `onClick`; it is placed at the next opening. False when its images are
    // missing.
    bool addBtn(const std::string& name, const std::string& text, engine::Widget::ClickHandler onClick);
    void adjustBtnPosition();

    // Lays the buttons out first when some were added since the last time.
    void open(bool animated) override;
    // The buttons stay centred.
    void setBoxWidth(float width) override;

    const std::vector<BtnInfo>& getBtnList() const { return _btnList; }

private:
    std::vector<BtnInfo> _btnList;
    bool _needAdjust = false;
};
