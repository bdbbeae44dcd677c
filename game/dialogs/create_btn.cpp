/*
 * Builds a titled nine-slice button from two image frames, giving up with null when the button
 * cannot be created.
 */
#include "dialogs/create_btn.h"

engine::RefPtr<engine::Button> createBtn(const std::string& text, const engine::Size& size,
                                         engine::Widget::ClickHandler onClick) {
    engine::RefPtr<engine::Button> button = engine::Button::create(
        "kelv1_btn_common5_0.png", "kelv1_btn_common5_1.png", "", engine::TextureSource::Frame);
    if (!button) {
        return nullptr;
    }
    button->setName(text);
    button->setScale9Enabled(true);
    // The stretched middle is 10 x 10, starting 30 in, so the corners keep their shape when the
    // button grows.
    button->setCapInsets(engine::Rect(30, 30, 10, 10));
    button->setContentSize(size);
    button->setCascadeOpacityEnabled(true);
    button->getNormalImage()->setCascadeOpacityEnabled(true);
    button->setClickHandler(std::move(onClick));
    button->setTitleText(text);
    button->setTitleColor(engine::Color3B(85, 85, 85));
    button->setTitleFontSize(size.height * 0.4f);
    return button;
}
