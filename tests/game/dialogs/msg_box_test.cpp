// The dialog base: when an opening or closing calls back, fitting the box,
// the dimming background, and the placement beside an in-dialog ad.

#include "dialogs/msg_box.h"

#include <gtest/gtest.h>

#include "engine/events.h"
#include "engine/stage.h"
#include "support/dialog_fixture.h"

namespace {

// The base with its standard box, counting every callback.
class CountingBox : public MsgBox {
public:
    static engine::RefPtr<CountingBox> create() { return engine::createHelper<CountingBox>(); }
    bool init() override {
        if (!MsgBox::init()) {
            return false;
        }
        initBox(engine::Size(567, 330), 0, 0);
        setTitleText("Title");
        _openCallback = [this] { ++opened; };
        _openFinishedCallback = [this] { ++openFinished; };
        _closeCallback = [this] { ++closed; };
        _closeFinishedCallback = [this] { ++closeFinished; };
        return true;
    }
    using MsgBox::initBox;
    using MsgBox::setBox;

    // `opened` and `closed` rise inside the call to open or close, the two Finished counters once
    // the flip is over.
    int opened = 0, openFinished = 0, closed = 0, closeFinished = 0;
};

// Puts a CountingBox on a running base screen and listens for the two dialog events, so a test can
// hold the callbacks against the events for the same opening or closing.
class MsgBoxTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // A fatal assertion in the base SetUp ends just that function, so the failure has to be
        // looked for before a screen is built on a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        screen = runBaseScreen();
        engine::RefPtr<CountingBox> made = CountingBox::create();
        // `dialog` is a bare pointer: once `made` goes out of scope at the end of SetUp, it is the
        // screen's hold on its child that keeps the box alive.
        dialog = made.get();
        screen->addChild(made);
        openEvents = countEvent("CE_MSGBOX_OPEN");
        closeEvents = countEvent("CE_MSGBOX_CLOSE");
    }

    BaseScene* screen = nullptr;
    CountingBox* dialog = nullptr;
    std::shared_ptr<int> openEvents, closeEvents;
};

TEST_F(MsgBoxTest, OpenWithoutAnimationFinishesBeforeItReturns) {
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_FALSE(dialog->getBox()->isVisible());
    dialog->open(false);
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_EQ(dialog->opened, 1);
    EXPECT_EQ(dialog->openFinished, 1);
    EXPECT_EQ(*openEvents, 1);
    EXPECT_TRUE(dialog->getBox()->isVisible());
    EXPECT_EQ(dialog->getBox()->getOpacity(), 255);
    EXPECT_EQ(dialog->getBox()->getPosition(), engine::Vec2(360, 590));

    // The dim fades in over a second to the panel's own 159 / 255 black.
    engine::Panel* dim = dialog->getBackground();
    EXPECT_TRUE(dim->isVisible());
    EXPECT_EQ(dim->getBackgroundColorOpacity(), 159);
    harness.advance(0.5);
    EXPECT_GT(dim->getOpacity(), 100);
    EXPECT_LT(dim->getOpacity(), 160);
    harness.advance(0.55);
    EXPECT_EQ(dim->getOpacity(), 255);
    // Entering the screen covered the whole visible area, though the screen sits 100 up.
    EXPECT_EQ(dim->getBoundingBox().origin.y, -100);
    EXPECT_TRUE(dialog->getTitleLabel()->isShadowEnabled());

    dialog->close(false);
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(dialog->closed, 1);
    EXPECT_EQ(dialog->closeFinished, 1);
    EXPECT_EQ(*closeEvents, 1);
    EXPECT_FALSE(dialog->getBox()->isVisible());
    harness.advance(0.55);
    EXPECT_FALSE(dim->isVisible());
}

TEST_F(MsgBoxTest, AnimatedOpenAndCloseFinishAfterTheFlip) {
    dialog->open(true);
    EXPECT_FALSE(dialog->isClosed());
    EXPECT_EQ(dialog->opened, 1);
    EXPECT_EQ(dialog->openFinished, 0);
    EXPECT_EQ(*openEvents, 1);
    EXPECT_EQ(dialog->getBox()->getRotation3D().x, 90);
    harness.advance(0.1);
    EXPECT_EQ(dialog->openFinished, 0);
    EXPECT_GT(dialog->getBox()->getRotation3D().x, 10);
    // 0.1 + 0.11 = 0.21 s in all: the flip must still be running at the first stop and be over at
    // the second.
    harness.advance(0.11);
    EXPECT_EQ(dialog->openFinished, 1);
    EXPECT_EQ(dialog->getBox()->getRotation3D().x, 0);
    EXPECT_EQ(dialog->getBox()->getOpacity(), 255);

    dialog->close(true);
    // isClosed answers as soon as closing starts, while the box is still visible and turning;
    // whoever needs it gone must wait for the finished callback.
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(dialog->closed, 1);
    EXPECT_EQ(dialog->closeFinished, 0);
    EXPECT_TRUE(dialog->getBox()->isVisible());
    harness.advance(0.21);
    EXPECT_EQ(dialog->closeFinished, 1);
    EXPECT_FALSE(dialog->getBox()->isVisible());
    EXPECT_EQ(dialog->getBox()->getRotation3D().x, 90);
    EXPECT_EQ(*closeEvents, 1);

    // Shown at once after a flip-out, the box faces the player again.
    dialog->open(false);
    EXPECT_EQ(dialog->getBox()->getRotation3D().x, 0);
}

TEST_F(MsgBoxTest, TappingTheDimDuringTheOpeningClosesAtOnce) {
    dialog->open(true);
    harness.advance(0.1);
    // A 567-wide box centred on 360 begins at x = 76.5, so x = 40 hits the dim alone.
    harness.tap({40, 200});  // outside the box
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(dialog->closed, 1);
    // Longer than the 0.21 s within which a whole flip ends, so an opening that still ran would
    // have reported its end by now.
    harness.advance(0.25);
    EXPECT_EQ(dialog->openFinished, 0);  // the opening was stopped
    EXPECT_EQ(dialog->closeFinished, 1);
    EXPECT_FALSE(dialog->getBox()->isVisible());

    // A tap on the box itself does not reach the dim.
    dialog->open(false);
    harness.tap(centreOf(dialog->getBox()));
    EXPECT_FALSE(dialog->isClosed());
}

TEST_F(MsgBoxTest, ABoxTallerThanTheDialogIsScaledToFitWithRoom) {
    dialog->setContentSize(engine::Size(720, 1280));
    // Room of 20 is kept: 1500 + 20 = 1520 is too tall for 1280 and gives a scale of about 0.84,
    // while 1260 + 20 = 1280 just fits. The 900 case shows that a small box is not enlarged.
    const struct { float height, scale; } cases[] = {{1500, 1280.0f / 1520.0f}, {900, 1}, {1260, 1}};
    for (const auto& c : cases) {
        engine::RefPtr<engine::Node> back = engine::Node::create();
        back->setContentSize(engine::Size(500, c.height));
        dialog->initBox(back, 0, 0);
        EXPECT_FLOAT_EQ(dialog->getBox()->getScale(), c.scale) << c.height;
        EXPECT_EQ(dialog->getBoxBack(), back.get());
        // A background node handed in by the caller comes without the title strip that the Size
        // overload builds.
        EXPECT_EQ(dialog->getTitleBack(), nullptr);
    }
}

TEST_F(MsgBoxTest, GrowingTheContentKeepsTheRoomAndMovesTheTitle) {
    engine::RefPtr<engine::Node> back = engine::Node::create();
    back->setContentSize(engine::Size(565, 401));
    dialog->initBox(back, 167, 0);
    // The 167 passed to initBox is extra height on top of the content: 500 + 167 = 667. The
    // background stays at the bottom, centred at 565 / 2.
    dialog->setBoxContentSize(engine::Size(565, 500));
    EXPECT_EQ(dialog->getBox()->getContentSize(), engine::Size(565, 667));
    EXPECT_EQ(back->getPosition(), engine::Vec2(282.5f, 0));

    dialog->initBox(engine::Size(567, 330), 0, 0);
    dialog->setBoxWidth(600);
    EXPECT_EQ(dialog->getBoxBack()->getContentSize(), engine::Size(600, 330));
    EXPECT_EQ(dialog->getBoxBack()->getPositionX(), 300);
    EXPECT_EQ(dialog->getTitleBack()->getContentSize(), engine::Size(600, 98));
    dialog->setBoxContentSize(engine::Size(600, 485));
    // The title stands on the content's top edge at 485, and its 98 points do not count towards
    // the box's height.
    EXPECT_EQ(dialog->getTitleBack()->getPosition(), engine::Vec2(0, 485));
    EXPECT_EQ(dialog->getBox()->getContentSize().height, 485);
}

TEST_F(MsgBoxTest, AnAdAtTheBottomPutsTheBoxAboveIt) {
    const float margin = MsgBox::_adsMargin;
    EXPECT_EQ(margin, 20);
    // The margin is static and shared by the dialogs, so the old value is put back below. A
    // negative one lets the box overlap the ad, here by 19 points.
    MsgBox::_adsMargin = -19;
    dialog->initBox(engine::Size(567, 334), 0, 0);
    dialog->adjustPosAndSizeForNativeAds(3, engine::Size(565, 400));
    // 400 + 334 / 2 - 19 = 548 in the world; the screen sits 100 points up.
    EXPECT_EQ(dialog->getBoxPos(), engine::Vec2(360, 448));
    EXPECT_EQ(dialog->getBox()->getContentSize().width, 565);
    dialog->adjustPosAndSizeForNativeAds(1, engine::Size(565, 400));
    // Mode 1 mirrors the placement to the top: 548 down from 1280 is 732 in the world, 632 on the
    // layer.
    EXPECT_EQ(dialog->getBoxPos(), engine::Vec2(360, 1280 - 548 - 100));
    MsgBox::_adsMargin = margin;

    // With no ad on offer every opening centres the box again.
    dialog->open(false);
    EXPECT_EQ(dialog->getBox()->getPosition(), engine::Vec2(360, 590));
}

}  // namespace
