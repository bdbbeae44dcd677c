/*
 * Drives a button with simulated touches and checks which of its images shows, which touch events
 * arrive and whether a click is counted. ButtonFixture builds the stage, answers frame lookups
 * from its own map and records clicks and events; the tests touch through f.s and then read the
 * button and those records. It installs FixedRasterizer before it creates the button, which makes
 * title sizes predictable numbers. The last test does without the fixture, because there creation
 * has to fail.
 */
#include "engine/button.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/panel.h"
#include "engine/platform.h"
#include "widget_stage.h"

using engine::Button;
using engine::ImageView;
using engine::RefPtr;
using engine::Size;
using engine::SpriteFrame;
using engine::TextureSource;
using engine::TouchEventType;
using engine::Vec2;
using engine::Widget;

namespace {

// Text 10 pixels per byte, lines as high as the font size.
class FixedRasterizer : public engine::TextRasterizer {
public:
    // The second value is what remains after the first, so the two add up to h in spite of integer
    // division: for 30 they are 22 and 8.
    engine::LineMetrics metrics(std::string_view, float size) override {
        const int h = int(size);
        return {h * 3 / 4, h - h * 3 / 4, h, h};
    }
    int measure(std::string_view, float, std::string_view utf8) override { return int(utf8.size()) * 10; }
    bool renderLine(std::string_view font, float size, std::string_view utf8, engine::Image& out) override {
        out.width = measure(font, size, utf8);
        out.height = int(size);
        out.rgba.assign(size_t(out.width * out.height * 4), 255);
        return true;
    }
};

// A stage whose frame lookups find three button images of different sizes,
// and a 200 x 100 button at (100, 100) made from them.
struct ButtonFixture {
    widget_test::WidgetStage s;
    std::map<std::string, RefPtr<SpriteFrame>> frames;
    RefPtr<Button> button;
    int clicks = 0;
    std::vector<TouchEventType> events;

    explicit ButtonFixture(const std::string& pressed = "btn_pressed",
                           const std::string& disabled = "btn_disabled") {
        engine::installPlatform({nullptr, std::make_shared<FixedRasterizer>(), nullptr});
        addFrame("btn_normal", 200, 100);
        addFrame("btn_pressed", 180, 90);
        addFrame("btn_disabled", 220, 110);
        // The lookup reads `frames` when it is called and holds a pointer to this fixture, so the
        // fixture must stay where it was built. An unknown name gives null.
        s.stage.setSpriteSources({nullptr, [this](const std::string& name) -> RefPtr<SpriteFrame> {
                                      auto it = frames.find(name);
                                      return it == frames.end() ? nullptr : it->second;
                                  }});
        button = Button::create("btn_normal", pressed, disabled, TextureSource::Frame);
        // With the anchor in the corner the button covers x 100 to 300 and y 100 to 200. So (150,
        // 150) and (250, 180) are inside, and (50, 150) is to the left of it.
        button->setAnchorPoint({0, 0});
        button->setPosition(100, 100);
        button->setClickHandler([this](Widget*) { ++clicks; });
        button->setTouchHandler([this](Widget*, TouchEventType type) { events.push_back(type); });
        // Above 0, which leaves room for a test to put something beneath the button.
        s.scene->addChild(button, 1);
    }
    // The platform is shared by the whole process, so the fixed rasterizer is taken out again for
    // the tests that follow.
    ~ButtonFixture() { engine::resetPlatform(); }

    void addFrame(const std::string& name, int w, int h) {
        frames[name] =
            SpriteFrame::create(engine::Texture::create(w, h, std::vector<uint8_t>(size_t(w * h * 4), 255)));
    }
    ImageView* shown() const { return button->getShownImage(); }
};

TEST(Button, ShowsThePressedImageWhileTheFingerIsInsideAndClicksOnReleaseInside) {
    ButtonFixture f;
    EXPECT_EQ(f.shown(), f.button->getNormalImage());
    f.s.down({150, 150});
    EXPECT_EQ(f.shown(), f.button->getPressedImage());
    EXPECT_TRUE(f.shown()->isVisible());
    EXPECT_FALSE(f.button->getNormalImage()->isVisible());
    // Leaving the button does not end the touch: coming back shows the pressed image again, and
    // neither move counts as a click.
    f.s.move({50, 150});
    EXPECT_EQ(f.shown(), f.button->getNormalImage());
    f.s.move({250, 180});
    EXPECT_EQ(f.shown(), f.button->getPressedImage());
    EXPECT_EQ(f.clicks, 0);
    f.s.up({250, 180});
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(f.shown(), f.button->getNormalImage());
    EXPECT_EQ(f.events.back(), TouchEventType::Ended);

    f.s.down({150, 150});
    f.s.move({50, 150});
    f.s.up({50, 150});
    EXPECT_EQ(f.clicks, 1);
    // A release outside arrives as Cancelled instead of Ended, and the click count stays at 1 from
    // the first touch.
    EXPECT_EQ(f.events.back(), TouchEventType::Cancelled);
}

TEST(Button, DisabledShowsItsDisabledImageAndTakesNoTouch) {
    ButtonFixture f;
    f.button->setEnabled(false);
    EXPECT_EQ(f.shown(), f.button->getDisabledImage());
    f.s.tap({150, 150});
    EXPECT_EQ(f.clicks, 0);
    // The touch handler stays silent too, so a disabled button is left out of touch handling
    // altogether and does not merely hold back the click.
    EXPECT_TRUE(f.events.empty());

    f.button->setEnabled(true);
    EXPECT_EQ(f.shown(), f.button->getNormalImage());
    f.s.tap({150, 150});
    EXPECT_EQ(f.clicks, 1);
}

TEST(Button, NotBrightLooksDisabledButStillClicks) {
    ButtonFixture f;
    // Brightness changes the look alone, whereas setEnabled(false) also stops touches.
    f.button->setBright(false);
    EXPECT_EQ(f.shown(), f.button->getDisabledImage());
    f.s.down({150, 150});
    EXPECT_EQ(f.shown(), f.button->getDisabledImage());  // no pressed look either
    f.s.up({150, 150});
    EXPECT_EQ(f.clicks, 1);
    f.button->setBright(true);
    EXPECT_EQ(f.shown(), f.button->getNormalImage());
}

TEST(Button, WithoutPressedOrDisabledImageTheNormalOneStandsIn) {
    ButtonFixture f("", "");
    f.button->setTitleText("GO");
    f.s.down({150, 150});
    EXPECT_EQ(f.shown(), f.button->getNormalImage());
    // With no pressed image to switch to, the press is shown by enlarging the normal image and the
    // title by a tenth, and the release has to undo both.
    EXPECT_FLOAT_EQ(f.shown()->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(f.button->getTitleLabel()->getScale(), 1.1f);
    f.s.up({150, 150});
    EXPECT_FLOAT_EQ(f.shown()->getScale(), 1);
    EXPECT_FLOAT_EQ(f.button->getTitleLabel()->getScale(), 1);
    f.button->setEnabled(false);
    EXPECT_EQ(f.shown(), f.button->getNormalImage());
}

TEST(Button, SwallowingDecidesWhetherWhatLiesBeneathHearsTheTap) {
    for (bool swallow : {true, false}) {
        ButtonFixture f;
        RefPtr<engine::Panel> beneath = engine::Panel::create();
        // Large enough to lie under the touch point as well, so both widgets could take the same
        // tap.
        beneath->setContentSize({720, 1280});
        beneath->setTouchEnabled(true);
        int beneathClicks = 0;
        beneath->setClickHandler([&](Widget*) { ++beneathClicks; });
        f.s.scene->addChild(beneath, 0);

        f.button->setSwallowTouches(swallow);
        f.s.tap({150, 150});
        EXPECT_EQ(f.clicks, 1) << swallow;
        // The button clicks either way; swallowing only decides whether the panel counts 0 or 1.
        EXPECT_EQ(beneathClicks, swallow ? 0 : 1) << swallow;
    }
}

TEST(Button, TakesTheNormalImageSizeOrTheNineSliceSizeAskedFor) {
    ButtonFixture f;
    // Plain: the normal image's size; the other images are stretched to it.
    EXPECT_EQ(f.button->getContentSize(), Size(200, 100));
    EXPECT_EQ(f.button->getPressedImage()->getContentSize(), Size(200, 100));
    EXPECT_EQ(f.button->getDisabledImage()->getContentSize(), Size(200, 100));

    // The dialog button recipe: nine-slice on, insets, size, title.
    f.button->setScale9Enabled(true);
    f.button->setCapInsets(engine::Rect(30, 30, 10, 10));
    f.button->setContentSize({313, 90});
    f.button->setTitleText("OK");
    f.button->setTitleColor({85, 85, 85});
    // 90 * 0.4 gives a font size of 36. "OK" has two bytes, so the rasterizer makes the title 20 x
    // 36.
    f.button->setTitleFontSize(90 * 0.4f);
    for (ImageView* image : {f.button->getNormalImage(), f.button->getPressedImage()}) {
        EXPECT_TRUE(image->isScale9Enabled());
        EXPECT_EQ(image->getCapInsets(), engine::Rect(30, 30, 10, 10));
        EXPECT_EQ(image->getContentSize(), Size(313, 90));
        // Half of 313 x 90: the images are centred in the button, as is the title below.
        EXPECT_EQ(image->getPosition(), Vec2(156.5f, 45));
    }
    engine::Label* title = f.button->getTitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(f.button->getTitleText(), "OK");
    EXPECT_EQ(f.button->getTitleColor(), (engine::Color3B{85, 85, 85}));
    EXPECT_FLOAT_EQ(f.button->getTitleFontSize(), 36);
    EXPECT_EQ(title->getContentSize(), Size(20, 36));
    EXPECT_EQ(title->getPosition(), Vec2(156.5f, 45));

    // A later normal image keeps the nine-slice size.
    f.button->loadTextureNormal("btn_disabled", TextureSource::Frame);
    EXPECT_EQ(f.button->getContentSize(), Size(313, 90));
}

TEST(Button, LeavingTheSceneWhilePressedLeavesItReadyForTheNextTap) {
    ButtonFixture f;
    f.s.down({150, 150});
    EXPECT_TRUE(f.button->isHighlighted());
    RefPtr<Button> keep = f.button;
    f.button->removeFromParentAndCleanup(false);
    // The release comes while the button is out of the scene, so it has to forget the press
    // without being told of its end.
    f.s.up({150, 150});
    f.s.scene->addChild(f.button);
    EXPECT_FALSE(f.button->isHighlighted());
    EXPECT_EQ(f.shown(), f.button->getNormalImage());
    f.s.tap({150, 150});
    // One click, from the last tap; the release during the absence did not count.
    EXPECT_EQ(f.clicks, 1);
}

TEST(Button, RemovedWithCleanupAndAddedAgainStillClicks) {
    ButtonFixture f;
    RefPtr<Button> keep = f.button;
    f.button->removeFromParent();
    f.s.scene->addChild(f.button);
    // The click handler and the ability to take touches must both outlast the cleanup, since
    // neither is set again.
    f.s.tap({150, 150});
    EXPECT_EQ(f.clicks, 1);
}

TEST(Button, MissingImageFailsCreationWithOneLogLine) {
    widget_test::WidgetStage s;
    s.stage.setSpriteSources({nullptr, [](const std::string&) -> RefPtr<SpriteFrame> { return nullptr; }});
    std::vector<std::string> logged;
    auto previous = engine::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
    EXPECT_EQ(Button::create("kelv1_nothing.png", "", "", TextureSource::Frame), nullptr);
    // The sink writes to a local vector, so it is replaced before the first assertion that could
    // leave the test early.
    engine::setLogSink(previous);
    // The empty pressed and disabled names are not reported as missing images.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("kelv1_nothing.png"), std::string::npos);
}

}  // namespace
