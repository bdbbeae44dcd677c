// The yes/no question, the button list and the standard dialog button.

#include <gtest/gtest.h>

#include <string>

#include "dialogs/create_btn.h"
#include "dialogs/muti_btn_msg_box.h"
#include "dialogs/yes_or_no_msg_box.h"
#include "support/dialog_fixture.h"

namespace {

class PromptTest : public DialogTest {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // before a screen is built on top.
    void SetUp() override {
        DialogTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        screen = runBaseScreen();
    }
    // Returns a raw pointer that relies on the screen keeping the dialog alive once the RefPtr
    // parameter is gone. The dialog's own z-order is passed on, and one step runs before the test
    // touches it.
    template <class T>
    T* add(engine::RefPtr<T> dialog) {
        T* raw = dialog.get();
        screen->addChild(dialog, dialog->getLocalZOrder());
        harness.step();
        return raw;
    }

    BaseScene* screen = nullptr;
};

TEST_F(PromptTest, YesAndNoRunTheirCallbackOnceAndCloseOnce) {
    int yes = 0, no = 0, closings = 0;
    // The counters are captured by reference and only grow, so the later checks compare running
    // totals across three openings.
    YesOrNoMsgBox* question = add(YesOrNoMsgBox::create("Restart?", [&] { ++yes; }));
    question->_noCallback = [&] { ++no; };
    question->_closeCallback = [&] { ++closings; };
    EXPECT_EQ(question->getLocalZOrder(), 10000);
    // The two buttons sit evenly about x 283.5, the same middle the label uses.
    EXPECT_EQ(question->getYesButton()->getPosition(), engine::Vec2(134, 75));
    EXPECT_EQ(question->getNoButton()->getPosition(), engine::Vec2(433, 75));
    EXPECT_EQ(question->getYesButton()->getTitleText(), "Yes");

    // Opened without animation, the dialog takes a tap at once; after open(true) the touch guard
    // would swallow it.
    question->open(false);
    harness.tap(centreOf(question->getYesButton()));
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(closings, 1);
    EXPECT_TRUE(question->isClosed());
    harness.advance(0.25);
    EXPECT_FALSE(question->getBox()->isVisible());
    EXPECT_EQ(effectsPlayed("sound/btn.mp3"), 1);

    // The same dialog is opened again: callbacks set once stay in place for later openings.
    question->open(false);
    harness.tap(centreOf(question->getNoButton()));
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(closings, 2);

    // A callback that closes the dialog itself is not followed by a second closing.
    question->_yesCallback = [&] {
        // The button would normally close the dialog after this callback. Here the dialog is
        // already closed by then, so closings goes from 2 to 3, not 4.
        ++yes;
        question->close(false);
    };
    question->open(false);
    harness.tap(centreOf(question->getYesButton()));
    EXPECT_EQ(yes, 2);
    EXPECT_EQ(closings, 3);
}

TEST_F(PromptTest, AButtonTakesOnlyATouchThatBeganAfterTheOpeningGuard) {
    int yes = 0;
    YesOrNoMsgBox* question = add(YesOrNoMsgBox::create("Restart?", [&] { ++yes; }));
    // Each round closes and reopens the dialog, so the guard starts anew and every gap is measured
    // from its own opening.
    for (const double gap : {0.0, 0.06, 0.15, 0.3, 0.45}) {
        question->open(true);
        harness.advance(gap);
        harness.tap(centreOf(question->getYesButton()));
        EXPECT_EQ(yes, 0) << gap;
        EXPECT_FALSE(question->isClosed()) << gap;
        question->close(false);
    }
    // A finger already down when the guard ends does not press either.
    question->open(true);
    // The touch begins inside the guard and ends after it. It is ignored because its beginning
    // counts, not its release.
    harness.fingerDown(0, centreOf(question->getYesButton()));
    harness.advance(MsgBox::kTouchGuardSeconds);
    harness.fingerUp(0, centreOf(question->getYesButton()));
    EXPECT_EQ(yes, 0);
    // The ignored touch leaves nothing behind: a fresh tap works straight away.
    harness.tap(centreOf(question->getYesButton()));
    EXPECT_EQ(yes, 1);
}

TEST_F(PromptTest, ALongQuestionWrapsAtFourHundredSixty) {
    // Without arguments the question has a default text and an empty callback.
    YesOrNoMsgBox* question = add(YesOrNoMsgBox::create());
    EXPECT_FALSE(question->_yesCallback);
    EXPECT_EQ(question->getLabel()->getString(), "Yes or No?");

    question->setText("Do you really want to give up this board and start a new one?");
    EXPECT_EQ(question->getLabel()->getContentSize().width, 460);
    EXPECT_GT(question->getLabel()->getStringNumLines(), 1);

    // Every line centred; a Japanese question leaves no "か？" alone on its last line.
    EXPECT_EQ(question->getLabel()->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    question->setText("本当にこのゲームを終了しますか？");
    // With exactly two lines, front and back below are the first and last line, and the last may
    // be only a little shorter.
    ASSERT_EQ(question->getLabel()->getStringNumLines(), 2);
    EXPECT_GE(question->getLabel()->getLines().back().size(),
              question->getLabel()->getLines().front().size() - 6);

    question->setText("Go back?");
    // After a wrapped text, a short one shrinks the label to its own width again instead of
    // keeping 460.
    EXPECT_LT(question->getLabel()->getContentSize().width, 460);
    EXPECT_EQ(question->getLabel()->getStringNumLines(), 1);
    EXPECT_EQ(question->getLabel()->getPosition(), engine::Vec2(283.5f, 210));
}

TEST_F(PromptTest, ButtonListGrowsWithItsButtonsAtTheNextOpening) {
    MutiBtnMsgBox* list = add(MutiBtnMsgBox::create());
    // Returns the panel height and each button's y in the order the buttons were added, checking
    // on the way that each is centred.
    auto heightAndRows = [&] {
        std::vector<float> rows;
        for (const MutiBtnMsgBox::BtnInfo& info : list->getBtnList()) {
            EXPECT_EQ(info.btn->getPositionX(), 283.5f);
            rows.push_back(info.btn->getPositionY());
        }
        return std::make_pair(list->getBoxBack()->getContentSize().height, rows);
    };
    std::vector<std::string> tapped;
    // ASSERT_TRUE leaves only this lambda, which therefore returns nothing. The name is captured
    // by value because the callback runs long after the call has ended.
    auto addButton = [&](const std::string& name) {
        ASSERT_TRUE(
            list->addBtn(name, "Button " + name, [&, name](engine::Widget*) { tapped.push_back(name); }));
    };

    addButton("one");
    list->open(false);
    // The panel is 155 + 110 per button: 265 for one, 485 for three, 595 for four. The last button
    // stays at y 110 and earlier ones stack above it, 110 apart.
    EXPECT_EQ(heightAndRows(), std::make_pair(265.0f, std::vector<float>{110}));
    EXPECT_EQ(list->getTitleBack()->getPositionY(), 265);

    addButton("two");
    addButton("three");
    list->open(false);
    EXPECT_EQ(heightAndRows(), std::make_pair(485.0f, std::vector<float>{330, 220, 110}));

    addButton("four");
    // Laid out only at the next opening.
    EXPECT_EQ(list->getBoxBack()->getContentSize().height, 485);
    // Opening again without closing first is enough to lay the list out anew.
    list->open(false);
    EXPECT_EQ(heightAndRows(), std::make_pair(595.0f, std::vector<float>{440, 330, 220, 110}));

    // The button is found in the box under the name given to addBtn, not under its title.
    harness.tap(centreOf(list->getBox()->getChildByName("two")));
    EXPECT_EQ(tapped, std::vector<std::string>{"two"});
    EXPECT_FALSE(list->isClosed());  // the owner decides what a button does
}

TEST_F(PromptTest, DialogButtonTitleIsFourTenthsOfItsHeight) {
    // 0.4 x 90 = 36 and 0.4 x 60 = 24; the width plays no part.
    const struct {
        engine::Size size;
        float font;
    } cases[] = {{{313, 90}, 36}, {{188, 60}, 24}};
    for (const auto& c : cases) {
        // A button can be made without a callback, and its text also becomes its node name.
        engine::RefPtr<engine::Button> button = createBtn("OK", c.size, nullptr);
        ASSERT_TRUE(button);
        EXPECT_FLOAT_EQ(button->getTitleFontSize(), c.font);
        EXPECT_EQ(button->getContentSize(), c.size);
        EXPECT_EQ(button->getName(), "OK");
        EXPECT_EQ(button->getTitleColor(), engine::Color3B(85, 85, 85));
    }
}

}  // namespace
