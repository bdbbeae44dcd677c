/*
 * Asks the settings store whether it can write and, if not, lays a temporary band with the reason
 * over the top of the given screen.
 */
#include "screens/store_notice.h"

#include <string>

#include "engine/actions.h"
#include "engine/panel.h"
#include "records/save.h"

engine::Label* showStoreNotice(engine::Node* screen) {
    const std::string problem = Save::getStoreInstance()->writeProblem();
    if (problem.empty() || screen == nullptr) {
        return nullptr;
    }
    constexpr float kMargin = 16;
    const engine::Size area = screen->getContentSize();
    // The text keeps a margin inside the band: on a screen 640 wide the band is 608 and the text
    // 576. Its laid-out height then sets the band's.
    engine::RefPtr<engine::Label> text = engine::Label::createWithSystemFont(
        "records cannot be saved: " + problem, "", 26, engine::Size(area.width - 4 * kMargin, 0),
        engine::TextHAlignment::CENTER);
    text->setTextColor(engine::Color4B(255, 255, 255, 255));
    const engine::Size size = text->getContentSize();
    engine::RefPtr<engine::Panel> band = engine::Panel::create();
    band->setBackgroundColor(engine::Color3B(0, 0, 0));
    band->setBackgroundColorOpacity(170);
    // Lets the label fade together with the band.
    band->setCascadeOpacityEnabled(true);
    band->setContentSize(engine::Size(area.width - 2 * kMargin, size.height + 2 * kMargin));
    band->setPosition(kMargin, area.height - kMargin - band->getContentSize().height);
    text->setPosition(band->getContentSize().width / 2, band->getContentSize().height / 2);
    // The caller gets a plain pointer: the band holds the label and removes itself after about 8.5
    // s, so the pointer must not be relied on beyond that.
    engine::Label* raw = text.get();
    band->addChild(text);
    band->setGlobalZOrder(10000);  // above the title and any dialog
    text->setGlobalZOrder(10000);
    band->runAction(engine::Sequence::create(engine::Delay::create(kStoreNoticeSeconds),
                                             engine::FadeOut::create(0.5f), engine::RemoveSelf::create()));
    screen->addChild(band, 0, "StoreNotice");
    return raw;
}
