// The result dialog: rows, stars, banners and the new-record note in both
// modes, and its two buttons.

#include "dialogs/win_msg_box.h"

#include <gtest/gtest.h>

#include "board/level_data.h"
#include "engine/frame_cache.h"
#include "support/dialog_fixture.h"

namespace {

// Drives one WinMsgBox through setState and reads back what it shows. The fixture attaches a fresh
// dialog to a running base screen in the endless mode, and a test switches Config::gameMode before
// setState to get the challenge layout. Rows are looked up by their y: 185 for the time, 130 for
// the best time, 75 for wins and 20 for games. A star string has one character per star: 1 lit, 0
// unlit, - hidden.
class WinMsgBoxTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // before anything is built on the harness.
        if (HasFatalFailure()) {
            return;
        }
        Config::gameMode = 0;
        gLevel = 0;
        gDifficulty = 0;
        BaseScene* screen = runBaseScreen();
        engine::RefPtr<WinMsgBox> made = WinMsgBox::create();
        dialog = made.get();
        // The screen's child list holds the reference that keeps the dialog alive; `made` ends
        // with this function and `dialog` is a plain pointer.
        screen->addChild(made);
    }
    void TearDown() override {
        // The mode is a global: a challenge test would otherwise pass its mode on to the next
        // test.
        Config::gameMode = 0;
        DialogTest::TearDown();
    }

    engine::Node* stat(const std::string& name) const { return dialog->getStatsNode()->getChildByName(name); }
    engine::Label* valueLabel(float y) const { return resultValueLabel(dialog, y); }
    std::string valueAt(float y) const { return resultValue(dialog, y); }
    std::string stars() const { return resultStars(dialog); }
    bool bannerIs(const char* frame) const {
        return dialog->getResultSprite()->getSpriteFrame() ==
               engine::FrameCache::shared().getSpriteFrameByName(frame);
    }

    WinMsgBox* dialog = nullptr;
};

TEST_F(WinMsgBoxTest, EndlessWinShowsFourRowsAndTheNoteBesideTheTime) {
    EXPECT_EQ(dialog->_type, MsgBox::RESULT);
    EXPECT_EQ(dialog->getBox()->getContentSize(), engine::Size(565, 568));
    EXPECT_EQ(dialog->getTitleBack(), nullptr);
    EXPECT_EQ(dialog->getResultSprite()->getPosition(), engine::Vec2(282.5f, 338));
    EXPECT_EQ(dialog->getReturnButton()->getPosition(), engine::Vec2(134, 75));
    EXPECT_EQ(dialog->getAgainButton()->getPosition(), engine::Vec2(431, 75));

    // Fractions of a second are dropped: 62.4 s reads 01:02. The last argument turns the
    // new-record note on.
    dialog->setState(WIN, 62.4f, 75, 5, 9, true);
    EXPECT_TRUE(bannerIs("kelv1_msgbox_result0_0.png"));
    EXPECT_EQ(valueAt(185), "01:02");
    EXPECT_EQ(valueAt(130), "01:15");
    EXPECT_EQ(valueAt(75), "5");
    EXPECT_EQ(valueAt(20), "9");
    EXPECT_TRUE(stat("back0")->isVisible());
    EXPECT_EQ(stars(), "---");

    engine::Label* note = dialog->getNewLabel();
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(note->getSystemFontSize(), 21.6f);
    EXPECT_EQ(note->getPositionY(), 185);
    const engine::Label* time = valueLabel(185);
    // The time label's x counts as its left edge, so the note starts 15 units after the text ends.
    EXPECT_EQ(note->getPositionX(), time->getPositionX() + time->getContentSize().width + 15);
    // 3725 s is 1 h, 2 min and 5 s; the hours field appears only when it is needed, as 75 s above
    // stayed 01:15.
    dialog->setState(FAIL_MINE, 3725, 75, 5, 10, false);
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(valueAt(185), "01:02:05");
    EXPECT_TRUE(bannerIs("kelv1_msgbox_result1_0.png"));
}

TEST_F(WinMsgBoxTest, ChallengeRatesTheTimeWithStarsInPlaceOfTheCounts) {
    Config::gameMode = 1;
    gLevel = 0;
    const float par = LevelData::getLevel(0).seconds;
    // Both limits are inclusive: a time up to par earns three stars, up to twice par two, anything
    // slower one. With a par of 10 s, 10 s gives three, 20 s two and 25 s one. A loss gets none,
    // even at half the par.
    const struct {
        GameResult result;
        float time;
        const char* stars;
        const char* banner;
    } cases[] = {
        {WIN, par, "111", "kelv1_msgbox_result0_0.png"},
        {WIN, par * 1.5f, "110", "kelv1_msgbox_result0_0.png"},
        {WIN, par * 2, "110", "kelv1_msgbox_result0_0.png"},
        {WIN, par * 2.5f, "100", "kelv1_msgbox_result0_0.png"},
        {FAIL_MINE, par / 2, "000", "kelv1_msgbox_result1_0.png"},
        {FAIL_TIMEOUT, par * 3, "000", "kelv1_msgbox_result2_0.png"},
    };
    for (const auto& c : cases) {
        // A best time of 3599 stands for no record yet: the row shows dashes, not 59:59.
        dialog->setState(c.result, c.time, 3599, 4, 7, false);
        EXPECT_EQ(stars(), c.stars) << c.time;
        EXPECT_TRUE(bannerIs(c.banner)) << c.banner;
        EXPECT_EQ(valueAt(75), "<none>");
        EXPECT_EQ(valueAt(20), "<none>");
        EXPECT_FALSE(stat("back0")->isVisible());
        EXPECT_FALSE(stat("back1")->isVisible());
        EXPECT_TRUE(stat("back2")->isVisible());
        EXPECT_EQ(valueAt(130), "--:--");
    }
    // The stars stand 112 apart about the box's middle, at the bottom of the stats.
    EXPECT_EQ(dialog->getStar(1, false)->getPosition(), engine::Vec2(282.5f - 112, -5));
    EXPECT_EQ(dialog->getStar(3, false)->getPosition(), engine::Vec2(282.5f + 112, -5));

    // Back in the endless mode the stars go and the counts come back.
    Config::gameMode = 0;
    // The same dialog is reused, so setState has to undo the challenge layout as well as fill in
    // values.
    dialog->setState(WIN, 10, 20, 1, 2, true);
    EXPECT_EQ(stars(), "---");
    EXPECT_EQ(valueAt(75), "1");
    EXPECT_TRUE(stat("back1")->isVisible());
}

TEST_F(WinMsgBoxTest, StarCountsAreClampedAndOnlyThreeStarsExist) {
    dialog->showMutiStar(7);
    EXPECT_EQ(stars(), "111");
    dialog->showMutiStar(-1);
    EXPECT_EQ(stars(), "000");
    EXPECT_EQ(dialog->getStar(0, true), nullptr);
    EXPECT_EQ(dialog->getStar(4, true), nullptr);
    // Stars are numbered from 1. Hiding number 4 must do nothing, and hiding number 2 leaves a gap
    // in the middle.
    dialog->hideStar(4);
    dialog->hideStar(2);
    EXPECT_EQ(stars(), "0-0");
}

TEST_F(WinMsgBoxTest, WideCaptionsPushTheValueColumnRight) {
    dialog->setState(WIN, 10, 20, 1, 2, true);
    engine::Label* caption = nullptr;
    for (const engine::RefPtr<engine::Node>& child : dialog->getStatsNode()->getChildren()) {
        // The stats node holds other kinds of node beside the labels, hence the checked cast.
        auto* label = dynamic_cast<engine::Label*>(child.get());
        if (label && label->getString() == "Time:") {
            caption = label;
        }
    }
    ASSERT_TRUE(caption);
    caption->setDimensions(300, 0);
    // The width is unchanged, yet the call lays the rows out again. The caption starts at 60 and
    // is 300 wide, so the value column moves to 60 + 300 + 30 = 390.
    dialog->setBoxWidth(565);
    EXPECT_EQ(caption->getPositionX(), 60);
    ASSERT_TRUE(valueLabel(185));
    EXPECT_EQ(valueLabel(185)->getPositionX(), 390);
    EXPECT_EQ(valueAt(185), "00:10");
}

TEST_F(WinMsgBoxTest, AgainRunsItsCallbackThenClosesAndReturnStaysOpen) {
    int again = 0, back = 0;
    harness.step();
    dialog->open(false);
    harness.tap(centreOf(dialog->getReturnButton()));
    EXPECT_FALSE(dialog->isClosed());  // no callback set: nothing happens
    dialog->_returnCallback = [&] { ++back; };
    dialog->_againCallback = [&] { ++again; };
    harness.tap(centreOf(dialog->getReturnButton()));
    EXPECT_EQ(back, 1);
    // Return leaves closing to its callback, while Again closes the dialog itself.
    EXPECT_FALSE(dialog->isClosed());
    harness.tap(centreOf(dialog->getAgainButton()));
    EXPECT_EQ(again, 1);
    EXPECT_TRUE(dialog->isClosed());
}

}  // namespace
