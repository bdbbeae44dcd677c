/*
 * Answers the moments reported by screens and dialogs with calls to Tool, or with nothing where a
 * hook has an empty body. Most of the hooks that act just ask for an advertisement or switch the
 * banner. Two do more: onMsgBoxShowNativeAds works out where an ad and a dialog's box fit
 * together, and _addGiftIcon builds a button for the main menu. The only state written here
 * outside the arguments is DialogAdMargin::points, through which the overlap reaches the dialogs.
 */
#include "host/callbacks.h"

#include <string>

#include "engine/button.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "host/dialog_ad_margin.h"
#include "host/tool.h"

namespace {

// The in-dialog ad: its size in points, and how far the dialog's box
// overlaps it.
constexpr float kNativeAdWidth = 565;
constexpr float kNativeAdHeight = 400;
constexpr float kNativeAdOverlap = 19;
// The result dialog's ad stands this much higher than the others'.
constexpr float kResultAdRaise = 100;
constexpr int kAdBelowBox = 3;

constexpr float kGiftIconScale = 0.7f;
constexpr engine::Vec2 kGiftBadgePosition(130, 130);
constexpr float kGiftBadgeFontSize = 28;

}  // namespace

bool Callbacks::onAppExit() {
    Tool::rateGame();
    return false;
}

void Callbacks::onMainSceneEnter() {}

void Callbacks::onMainSceneLoaded(engine::Node* layer) {
    _addGiftIcon(layer, kMainMenuGiftPosition, kMainMenuGiftZOrder);
    Tool::showBanner();
    Tool::showAd();
}

void Callbacks::onMainSceneBtnSettingClick() {
    Tool::showAd();
}

void Callbacks::onMainSceneBtnLevelClick(int) {
    Tool::showAd();
}

void Callbacks::onGameSceneEnter() {}

void Callbacks::onGameSceneExitMsgBoxOpen() {
    Tool::showAd();
}

void Callbacks::onGameSceneRestartGameMsgBoxOpen() {
    Tool::showAd();
}

void Callbacks::onGameSceneGameOverBeforeAnimation() {
    Tool::showAd();
}

void Callbacks::onGameSceneGameOverAfterAnimation() {
    Tool::showAd();
}

void Callbacks::onLevelSceneEnter() {}

void Callbacks::onLevelSceneBtnSettingClick() {
    Tool::showAd();
}

void Callbacks::onLevelSceneBtnLevelClick(int) {}

void Callbacks::onMsgBoxOpen(MsgBoxType) {
    Tool::hideBanner();
}

void Callbacks::onMsgBoxOpenFinished(MsgBoxType) {}

void Callbacks::onMsgBoxClose(MsgBoxType) {
    Tool::showBanner();
}

void Callbacks::onMsgBoxCloseFinished(MsgBoxType) {}

// Brings the banner back for a dialog that is destroyed without onMsgBoxClose; after an ordinary
// close the banner is simply asked for a second time.
void Callbacks::onMsgBoxDestory() {
    Tool::showBanner();
}

void Callbacks::onMsgBoxShowNativeAds(MsgBoxType type, float boxHeight, int& mode, engine::Size& adSize) {
    // Set before the early returns, so the caller finds 0 whenever no ad is placed; adSize keeps
    // its old value in that case.
    mode = 0;
    if (Tool::hasNativeAd() == 0) {
        return;
    }
    // A negative gap makes the box reach 19 points down over the ad. The value is shared and stays
    // in force after this call.
    DialogAdMargin::points = -kNativeAdOverlap;
    float raise = 0;
    switch (type) {
        case MsgBoxType::RESULT:
            raise = kResultAdRaise;
            break;
        case MsgBoxType::SETTING:
        case MsgBoxType::EXIT:
        case MsgBoxType::RETURN:
        case MsgBoxType::RESTART:
        case MsgBoxType::DIFFICULTY:
            break;
        default:
            return;
    }
    mode = kAdBelowBox;
    // The ad and the box above it, overlapping, centred together on the
    // screen and raised; y0 is the ad's bottom edge.
    const float visibleHeight = engine::Stage::current()->getVisibleSize().height;
    // With a visible height of 1280 and a box of 500, ad and box together take 400 + 500 - 19 =
    // 881 points. Half of the remaining 399 is 199.5, cut to 199; for the result dialog it is
    // 299.5, cut to 299.
    const int adBottom =
        static_cast<int>(raise + (visibleHeight - (kNativeAdHeight + boxHeight - kNativeAdOverlap)) * 0.5f);
    const float adTop = kNativeAdHeight + static_cast<float>(adBottom);
    adSize = engine::Size(kNativeAdWidth, adTop);
    // The host measures from the top of the screen while adTop counts from the bottom, hence the
    // subtraction: in the same example adTop is 599 and the host gets 1280 - 599 = 681.
    Tool::showNativeAd(kAdBelowBox, static_cast<int>(kNativeAdWidth), static_cast<int>(kNativeAdHeight),
                       static_cast<int>(visibleHeight - adTop));
}

void Callbacks::onCloseNativeAds() {
    Tool::closeNativeAd();
}

void Callbacks::_addGiftIcon(engine::Node* parent, const engine::Vec2& position, int zOrder) {
    // A host that cannot answer also gives a negative count (-1), so a failed call leaves the menu
    // without the icon.
    if (Tool::getGiftCount() < 0) {
        return;
    }
    engine::RefPtr<engine::Button> gift = engine::Button::create(
        "local/zedpromo_gift.png", "local/zedpromo_gift_pressed.png", "", engine::TextureSource::File);
    if (!gift) {
        return;  // the images are missing (logged by the button)
    }
    if (Tool::getGiftCount() > 0) {
        // A missing badge image costs only the count; the button is still added.
        engine::RefPtr<engine::Sprite> badge = engine::Sprite::create("local/zedpromo_unread_bg.png");
        if (badge) {
            const engine::Size badgeSize = badge->getContentSize();
            engine::RefPtr<engine::Label> count = engine::Label::createWithSystemFont(
                std::to_string(Tool::getGiftCount()), "", kGiftBadgeFontSize);
            count->setPosition(badgeSize.width * 0.5f, badgeSize.height * 0.5f);
            badge->addChild(count);
            badge->setPosition(kGiftBadgePosition);
            badge->setName(kGiftBadgeName);
            gift->addChild(badge);
        }
    }
    gift->setName(kGiftIconName);
    gift->setPosition(position);
    gift->setScale(kGiftIconScale);
    gift->setClickHandler([](engine::Widget*) { Tool::giftClick(); });
    parent->addChild(gift, zOrder);
}
