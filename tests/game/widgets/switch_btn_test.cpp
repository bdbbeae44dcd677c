// The switch as a finger meets it: taps, drags that snap, the ends, hidden
// and disabled switches, quick double changes; the colour blend; and the
// exact hit test of a switch in a dialog that is flipping in.

#include "widgets/switch_btn.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/config_msg_box.h"
#include "engine/camera.h"
#include "engine/stage.h"
#include "support/dialog_fixture.h"

namespace {

constexpr engine::Color3B kOn{20, 192, 20};
constexpr engine::Color3B kOff{225, 225, 225};

class SwitchTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        screen = runBaseScreen();
        engine::RefPtr<engine::Node> holderMade = engine::Node::create();
        holder = holderMade.get();
        screen->addChild(holderMade);
        engine::RefPtr<SwitchBtn> made = SwitchBtn::create();
        ASSERT_TRUE(made);
        sw = made.get();
        sw->setPosition(360, 500);
        sw->_callback = [this](bool on) { calls.push_back(on); };
        holder->addChild(made);
        harness.step();
    }

    // The screen point over x along the switch, at its middle height.
    engine::Vec2 at(float x) const { return sw->convertToWorldSpace({x, sw->getContentSize().height / 2}); }
    float knobX() const { return sw->getKnob()->getPositionX(); }
    engine::Color3B trackColour() const { return sw->getTrack()->getColor(); }

    BaseScene* screen = nullptr;
    engine::Node* holder = nullptr;
    SwitchBtn* sw = nullptr;
    std::vector<bool> calls;
};

TEST_F(SwitchTest, StartsOffWithTheKnobAtAQuarterOfTheTrack) {
    EXPECT_EQ(sw->getContentSize(), sw->getTrack()->getContentSize());
    EXPECT_FLOAT_EQ(sw->getOffX(), sw->getContentSize().width * 0.25f);
    EXPECT_FLOAT_EQ(sw->getOnX(), sw->getContentSize().width * 0.75f);
    EXPECT_FALSE(sw->getState());
    EXPECT_FLOAT_EQ(knobX(), sw->getOffX());
    EXPECT_EQ(trackColour(), kOff);
}

TEST_F(SwitchTest, ATapTogglesAndCallsBackOnceWhenTheTintIsDone) {
    harness.tap(at(sw->getOffX()));
    EXPECT_TRUE(sw->getState());
    EXPECT_TRUE(calls.empty());
    harness.advance(0.05);
    EXPECT_TRUE(calls.empty());
    EXPECT_NE(trackColour(), kOn);
    harness.advance(0.05);
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_EQ(trackColour(), kOn);
    EXPECT_FLOAT_EQ(knobX(), sw->getOnX());

    // A finger that wanders exactly 5 points is still a tap.
    harness.fingerDown(0, at(sw->getOnX()));
    harness.fingerMove(0, at(sw->getOnX()) + engine::Vec2(3, 4));
    harness.fingerUp(0, at(sw->getOnX()) + engine::Vec2(3, 4));
    harness.advance(0.1);
    EXPECT_FALSE(sw->getState());
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(trackColour(), kOff);
}

TEST_F(SwitchTest, ADragMovesTheKnobWithinTheEndsAndSnapsToTheNearerSide) {
    const struct {
        const char* name;
        bool startOn;
        float from, to;  // along the switch, in its own units
        float knobWhileHeld;
        bool endsOn;
    } cases[] = {
        {"past the middle", false, 30, 70, 70, true},
        {"short of the middle", false, 30, 55, 55, false},
        {"back to where it was still calls", true, 90, 70, 70, true},
        {"beyond the on end", true, 90, 400, 90, true},
        {"beyond the off end", false, 30, -300, 30, false},
    };
    for (const auto& c : cases) {
        sw->setState(c.startOn, false);
        calls.clear();
        harness.drag(at(c.from), at(c.to), 6);
        // drag lifts at `to`; the knob was left where the finger took it.
        EXPECT_EQ(sw->getState(), c.endsOn) << c.name;
        EXPECT_TRUE(calls.empty()) << c.name;
        harness.advance(0.1);
        EXPECT_EQ(calls, std::vector<bool>{c.endsOn}) << c.name;
        EXPECT_FLOAT_EQ(knobX(), c.endsOn ? sw->getOnX() : sw->getOffX()) << c.name;

        // Held, the knob follows the finger inside the ends and blends the colour.
        sw->setState(c.startOn, false);
        harness.fingerDown(0, at(c.from));
        harness.fingerMove(0, at((c.from + c.to) / 2));
        harness.fingerMove(0, at(c.to));
        EXPECT_NEAR(knobX(), c.knobWhileHeld, 1e-3) << c.name;
        const float t = (knobX() - sw->getOffX()) / (sw->getOnX() - sw->getOffX());
        EXPECT_EQ(trackColour(), lerpColor(kOn, kOff, t)) << c.name;
        EXPECT_EQ(sw->getState(), c.startOn) << c.name;
        harness.fingerUp(0, at(c.to));
        harness.advance(0.1);
    }

    // A knob left exactly in the middle goes off.
    sw->setState(true, false);
    sw->setBtnPosition((sw->getOffX() + sw->getOnX()) / 2);
    sw->autoSetState();
    EXPECT_FALSE(sw->getState());
}

TEST_F(SwitchTest, HiddenOrDisabledItIgnoresTouchesButStillTakesSetState) {
    holder->setVisible(false);
    harness.tap(at(sw->getOffX()));
    harness.advance(0.2);
    EXPECT_FALSE(sw->getState());
    holder->setVisible(true);

    sw->setEnable(false);
    harness.tap(at(sw->getOffX()));
    harness.advance(0.2);
    EXPECT_FALSE(sw->getState());

    // Shown at once, as a dialog shows a stored setting: no call back.
    sw->setState(true, false);
    EXPECT_FLOAT_EQ(knobX(), sw->getOnX());
    EXPECT_EQ(trackColour(), kOn);
    harness.advance(0.2);
    EXPECT_TRUE(calls.empty());

    sw->setEnable(true);
    harness.tap(at(sw->getOnX()));
    harness.advance(0.1);
    EXPECT_EQ(calls, std::vector<bool>{false});
}

TEST_F(SwitchTest, ASecondChangeWithinTheSlideKeepsBothTintsAndBothCalls) {
    sw->setState(true, true);
    harness.advance(0.05);
    sw->setState(false, true);
    harness.advance(0.05);
    // The first tint's call comes first, with the state as it is by then.
    EXPECT_EQ(calls, std::vector<bool>{false});
    harness.advance(0.05);
    EXPECT_EQ(calls, (std::vector<bool>{false, false}));
    EXPECT_FLOAT_EQ(knobX(), sw->getOffX());
    EXPECT_EQ(trackColour(), kOff);
}

TEST(LerpColor, BlendsEachChannelAndTruncates) {
    const struct {
        float t;
        engine::Color3B expected;
    } cases[] = {
        {0.0f, kOff},
        {1.0f, kOn},
        {0.5f, {122, 208, 122}},
        {0.25f, {173, 216, 173}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lerpColor(kOn, kOff, c.t), c.expected) << c.t;
    }
}

// The screen point where a point of `node` (in its own space) is drawn
// through the stage's camera.
engine::Vec2 drawnAt(const engine::Node* node, engine::Vec2 local) {
    const engine::Camera& camera = node->getStage()->getDefaultCamera();
    const engine::Vec3 window =
        camera.project(node->getNodeToWorldTransform().transformPoint(engine::Vec3(local.x, local.y, 0)));
    return {window.x, camera.getDesignSize().height - window.y};
}

TEST_F(SwitchTest, TheHitTestIsExactForASwitchInADialogMidFlip) {
    ConfigMsgBox* dialog = screen->getConfigMsgBox();
    ASSERT_NE(dialog, nullptr);
    dialog->open(true);
    harness.advance(0.1);
    const float tilt = dialog->getBox()->getRotation3D().x;
    ASSERT_GT(tilt, 20);
    ASSERT_LT(tilt, 70);

    SwitchBtn* music = dialog->getMusicSwitch();
    const engine::Size size = music->getContentSize();
    const engine::Rect rect(0, 0, size.width, size.height);
    const struct {
        const char* edge;
        engine::Vec2 inside, outside;
    } cases[] = {
        {"top", {size.width / 2, size.height - 0.5f}, {size.width / 2, size.height + 0.5f}},
        {"bottom", {size.width / 3, 0.5f}, {size.width / 3, -0.5f}},
        {"right", {size.width - 0.5f, size.height / 2}, {size.width + 0.5f, size.height / 2}},
        {"left", {0.5f, size.height * 0.8f}, {-0.5f, size.height * 0.8f}},
    };
    for (const auto& c : cases) {
        engine::Vec3 hit;
        EXPECT_TRUE(isScreenPointInRect(drawnAt(music, c.inside), music, rect, &hit)) << c.edge;
        EXPECT_NEAR(hit.x, c.inside.x, 0.02) << c.edge;
        EXPECT_NEAR(hit.y, c.inside.y, 0.02) << c.edge;
        EXPECT_NEAR(hit.z, 0, 0.02) << c.edge;
        EXPECT_FALSE(isScreenPointInRect(drawnAt(music, c.outside), music, rect)) << c.edge;
    }
    EXPECT_FALSE(isScreenPointInRect(drawnAt(music, {10, 10}), music, engine::Rect(0, 0, 0, size.height)));
}

}  // namespace
