// The host around a dialog: the banner hidden while it is open, and the
// in-dialog ad placed below its box when the host has one ready.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/msg_box.h"
#include "dialogs/win_msg_box.h"
#include "harness/screenshot.h"
#include "support/dialog_fixture.h"
#include "support/recording_host.h"

namespace {

// The base with its standard 567 x 334 box.
class PlainBox : public MsgBox {
public:
    static engine::RefPtr<PlainBox> create() { return engine::createHelper<PlainBox>(); }
    bool init() override {
        if (!MsgBox::init()) {
            return false;
        }
        initBox(engine::Size(567, 334), 0, 0);
        return true;
    }
};

class NativeAds : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        screen = runBaseScreen();
        margin = MsgBox::_adsMargin;
    }
    void TearDown() override {
        MsgBox::_adsMargin = margin;
        DialogTest::TearDown();
    }
    template <class Box>
    Box* add(MsgBox::Type type) {
        engine::RefPtr<Box> made = Box::create();
        made->_type = type;
        screen->addChild(made);
        return made.get();
    }

    BaseScene* screen = nullptr;
    float margin = 0;
};

TEST_F(NativeAds, OpeningHidesTheBannerAndClosingOrDestroyingShowsItAgain) {
    RecordingHost host;
    PlainBox* dialog = add<PlainBox>(MsgBox::SETTING);
    dialog->open(true);
    harness.advance(1);
    EXPECT_EQ(host.take(), (std::vector<std::string>{"hideBanner()", "hasNativeAd()"}));
    dialog->close(true);
    harness.advance(1);
    EXPECT_EQ(host.take(), (std::vector<std::string>{"closeNativeAd()", "showBanner()"}));
    dialog->removeFromParent();
    EXPECT_EQ(host.take(), (std::vector<std::string>{"closeNativeAd()", "showBanner()"}));
}

struct AdCase {
    MsgBox::Type type;
    bool ready;
    int mode;
    const char* shown;  // the showNativeAd call, "" for none
    float boxY;         // where the box stands on the screen layer (100 points up)
};

// A 334-point box: y0 = raise + (1280 - (400 + 334 - 19)) / 2 = raise + 282.5, truncated.
class AdPlacement : public NativeAds, public testing::WithParamInterface<AdCase> {};

TEST_P(AdPlacement, TheAdGoesBelowTheBoxOnlyWhenReadyAndTheDialogTakesOne) {
    const AdCase& c = GetParam();
    RecordingHost host;
    host.setNativeAdReady(c.ready);
    PlainBox* dialog = add<PlainBox>(c.type);
    dialog->open(false);
    std::vector<std::string> expected{"hideBanner()", "hasNativeAd()"};
    if (*c.shown) {
        expected.emplace_back(c.shown);
    }
    EXPECT_EQ(host.take(), expected);
    EXPECT_EQ(dialog->getBox()->getPosition(), engine::Vec2(360, c.boxY));
    if (c.mode == 3) {
        EXPECT_EQ(dialog->getBox()->getContentSize().width, 565);
    }
}

INSTANTIATE_TEST_SUITE_P(
    NativeAds, AdPlacement,
    testing::Values(
        // The box centred: 1180 / 2.
        AdCase{MsgBox::SETTING, false, 0, "", 590}, AdCase{MsgBox::RESULT, false, 0, "", 590},
        AdCase{MsgBox::PLAIN, true, 0, "", 590},
        // y0 282: the ad's top at 682, 598 below the screen's top; the box at
        // 682 + 167 - 19 = 830 on the screen, 730 on the layer.
        AdCase{MsgBox::SETTING, true, 3, "showNativeAd(3, 565, 400, 598, 720, 1280)", 730},
        AdCase{MsgBox::EXIT, true, 3, "showNativeAd(3, 565, 400, 598, 720, 1280)", 730},
        AdCase{MsgBox::RETURN, true, 3, "showNativeAd(3, 565, 400, 598, 720, 1280)", 730},
        AdCase{MsgBox::RESTART, true, 3, "showNativeAd(3, 565, 400, 598, 720, 1280)", 730},
        AdCase{MsgBox::DIFFICULTY, true, 3, "showNativeAd(3, 565, 400, 598, 720, 1280)", 730},
        // The result dialog's 100 points higher.
        AdCase{MsgBox::RESULT, true, 3, "showNativeAd(3, 565, 400, 498, 720, 1280)", 830}));

TEST_F(NativeAds, TheResultDialogStandsAboveItsAd) {
    useHeadlessScreenshots();
    RecordingHost host;
    host.setNativeAdReady(true);
    Config::gameMode = 0;
    WinMsgBox* result = add<WinMsgBox>(MsgBox::RESULT);
    result->setState(WIN, 62.4f, 75, 5, 9, true);
    result->open(false);
    // 568 high: y0 = 100 + (1280 - 949) / 2 = 265, the ad's top at 665, 615
    // below the screen's top; the box's middle at 665 + 284 - 19 = 930.
    EXPECT_EQ(host.calls().back(), "showNativeAd(3, 565, 400, 615, 720, 1280)");
    EXPECT_EQ(result->getBox()->getPosition(), engine::Vec2(360, 830));
    harness.advance(1);
    const engine::Image image =
        shootForReview(harness, std::string(KELVARA_BINARY_DIR) + "/screenshots", "result_above_ad.png");
    EXPECT_GT(image.width, 0);
}

}  // namespace
