// The digit label: where its characters stand, what it keeps between texts,
// and that a counting number allocates nothing once its longest text was shown.

#include "widgets/sprite_label.h"

#include <array>
#include <string>
#include <vector>

#include "support/allocation_counter.h"
#include "widgets_fixture.h"

namespace {

using SpriteLabelTest = WidgetsTest;

// The cast is unchecked, so this holds only while every child of the label is a sprite. The index
// counts hidden children too.
engine::Sprite* child(const SpriteLabel& label, size_t i) {
    return static_cast<engine::Sprite*>(label.getChildren().at(i).get());
}

// Sprites left over from a longer text stay children but are hidden, so visibility tells what the
// current text draws. The result keeps child order, which the tests read as left to right.
std::vector<engine::Sprite*> shown(const SpriteLabel& label) {
    std::vector<engine::Sprite*> sprites;
    for (const auto& node : label.getChildren()) {
        if (node->isVisible()) {
            sprites.push_back(static_cast<engine::Sprite*>(node.get()));
        }
    }
    return sprites;
}

TEST_F(SpriteLabelTest, CharactersStandOnTheBaselineAndGapsAdvance24) {
    struct Case {
        const char* text;
        float spacing;
        std::vector<float> centresX;  // of the characters drawn, left to right
        engine::Size size;
    };
    // A digit is 38 wide and ':' 18, so in "1:0" the colon's centre is 38 + 9 = 47 and the last
    // digit's 56 + 19 = 75. Spacing goes between characters, not after the last: "00" with 5 is 38
    // + 5 + 38 = 81 wide.
    const Case cases[] = {
        {"7", 0, {19}, {38, 60}},
        {"1:0", 0, {19, 47, 75}, {94, 60}},
        // A space, a letter without a frame and a non-ASCII byte draw nothing.
        {"7 x\xC3:", 0, {19, 38 + 3 * 24 + 9}, {38 + 3 * 24 + 18, 60}},
        {"00", 5, {19, 62}, {81, 60}},
        {" 1", 5, {5 + 24 + 19}, {24 + 5 + 38, 60}},
        // Short frames: the label stays at least 40 high.
        {"--", 0, {10, 30}, {40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::RefPtr<SpriteLabel> label = SpriteLabel::create("", kFontPrefix);
        label->setSpacing(c.spacing);
        label->setString(c.text);
        const std::vector<engine::Sprite*> drawn = shown(*label);
        // Stops the test on a mismatch, because the loop indexes both lists by the same i.
        ASSERT_EQ(drawn.size(), c.centresX.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_FLOAT_EQ(drawn[i]->getPositionX(), c.centresX[i]);
            // Half its own height puts each sprite's bottom edge at 0: a digit sits at y 30, the
            // shorter '-' at 15.
            EXPECT_FLOAT_EQ(drawn[i]->getPositionY(), drawn[i]->getContentSize().height / 2);
        }
        EXPECT_EQ(label->getContentSize(), c.size);
    }
}

TEST_F(SpriteLabelTest, ShowsEachCharactersFrameAndPassesColourAndOpacityDown) {
    engine::RefPtr<SpriteLabel> label = SpriteLabel::create("07:3", kFontPrefix);
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    const char expected[] = {'0', '7', ':', '3'};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(child(*label, i)->getSpriteFrame(), frame(fontFrame(expected[i]))) << i;
    }
    label->setColor(engine::Color3B{16, 16, 32});
    label->setOpacity(100);
    scene->addChild(label);
    EXPECT_EQ(child(*label, 1)->getDisplayedColor(), (engine::Color3B{16, 16, 32}));
    EXPECT_EQ(child(*label, 1)->getDisplayedOpacity(), 100);
}

// Goes from four characters to one, to none and up to five: shrinking hides sprites without
// removing them, and growing adds just the one that is lacking.
TEST_F(SpriteLabelTest, ReusesItsSpritesAndOnlyAppends) {
    engine::RefPtr<SpriteLabel> label = SpriteLabel::create("1000", kFontPrefix);
    std::vector<engine::Node*> first;
    for (const auto& node : label->getChildren()) {
        first.push_back(node.get());
    }
    ASSERT_EQ(first.size(), 4u);

    label->setString("7");
    ASSERT_EQ(label->getChildrenCount(), 4u);
    EXPECT_EQ(shown(*label), std::vector<engine::Sprite*>{child(*label, 0)});
    EXPECT_EQ(child(*label, 0)->getSpriteFrame(), frame(fontFrame('7')));

    label->setString("");
    // The minimum height of 40 does not apply to an empty text, which has no size at all.
    EXPECT_EQ(label->getContentSize(), engine::Size(0, 0));
    EXPECT_TRUE(shown(*label).empty());
    EXPECT_EQ(label->getChildrenCount(), 4u);

    label->setString("12:34");
    ASSERT_EQ(label->getChildrenCount(), 5u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(label->getChildren()[i].get(), first[i]) << i;
    }
    EXPECT_EQ(shown(*label).size(), 5u);
}

TEST_F(SpriteLabelTest, CountingAllocatesNothingOnceTheLongestTextWasShown) {
    if (!allocation_counter::available()) {
        GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
    }
    engine::RefPtr<SpriteLabel> label = SpriteLabel::create("59:59", kFontPrefix);
    scene->addChild(label);
    harness.step();
    std::array<std::string, 60> texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        // At most three digits plus " 1" make five characters, as many as "59:59": i = 2 gives
        // "994 1". Every third text is empty, so the sprites are also hidden and shown again.
        texts[i] = i % 3 == 0 ? "" : std::to_string(i * 997 % 1000) + (i % 2 ? ":" : " 1");
    }

    // Read after the texts are built, since building strings may itself allocate.
    const long before = allocation_counter::count();
    for (const std::string& text : texts) {
        label->setString(text);
    }
    EXPECT_EQ(allocation_counter::count() - before, 0);
    EXPECT_EQ(label->getChildrenCount(), 5u);
}

}  // namespace
