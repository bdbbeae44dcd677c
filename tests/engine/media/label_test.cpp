/*
 * Checks how a label breaks text into lines, sizes itself, paints its texture and decides when to
 * repaint. Most tests run on a block rasterizer that the fixture installs as the platform's text
 * backend, so expected widths and pixels follow from simple arithmetic. Line breaks and content
 * size can be read straight after a setter, while tests that look at pixels call updateTexture()
 * first. The last test swaps in the headless platform and its real font, so it checks bounds
 * instead of exact values.
 */
#include "engine/label.h"

#include <gtest/gtest.h>

#include "backends/platforms.h"
#include "engine/draw_list.h"
#include "engine/stage.h"
#include "support/label_wrapping_cases.h"

namespace {

using label_wrapping::BlockRasterizer;
using label_wrapping::kCjkWrapping;
using label_wrapping::kLatinWrapping;
using label_wrapping::Lines;
using label_wrapping::WrapCase;

// The rasterizer is held through a shared pointer by the fixture as well as handed to the
// platform, so a test can read its render counter while labels draw through it.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { engine::installPlatform({.text = text}); }
    void TearDown() override { engine::resetPlatform(); }

    engine::RefPtr<engine::Label> label(const std::string& s, float width = 0, float size = 10) {
        return engine::Label::createWithSystemFont(s, "", size, engine::Size(width, 0));
    }

    engine::Stage stage;
    std::shared_ptr<BlockRasterizer> text = std::make_shared<BlockRasterizer>();
};

class LabelWrapTest : public LabelTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(LabelWrapTest, BreaksLinesAtTheFixedWidth) {
    const WrapCase& c = GetParam();
    SCOPED_TRACE(c.text + std::string(" @ ") + std::to_string(c.width));
    EXPECT_EQ(label(c.text, c.width)->getLines(), c.lines);
}

// Case names stay short and stable: the row and the width, not the text's bytes.
std::string wrapCaseName(const ::testing::TestParamInfo<WrapCase>& info) {
    // GoogleTest accepts only letters, digits and underscores here, and names must be unique
    // within a suite. The index provides that even when two rows share a width.
    return "row" + std::to_string(info.index) + "_width" + std::to_string(int(info.param.width));
}

INSTANTIATE_TEST_SUITE_P(LatinBetweenWords, LabelWrapTest, ::testing::ValuesIn(kLatinWrapping), wrapCaseName);
INSTANTIATE_TEST_SUITE_P(CjkBetweenCharacters, LabelWrapTest, ::testing::ValuesIn(kCjkWrapping),
                         wrapCaseName);

TEST_F(LabelTest, EvenLinesLeaveNoLastPieceAloneAndKeepTheWidth) {
    const struct {
        const char* text;
        float width;
        Lines greedy, even;
    } cases[] = {
        // "？" never starts a line, so greedy breaking leaves "か？" alone.
        {"本当に終了しますか？", 90, {"本当に終了します", "か？"}, {"本当に終了", "しますか？"}},
        {"ゲームを終了しますか？", 100, {"ゲームを終了します", "か？"}, {"ゲームを終了", "しますか？"}},
        {"are you sure to go back to menu",
         110,
         {"are you sure to go", "back to menu"},
         {"are you sure to", "go back to menu"}},
        {"one two", 100, {"one two"}, {"one two"}},
    };
    // The same label is switched over after its greedy lines were read, so the setter must also
    // replace lines already worked out. In the first row 10 characters of 10 units exceed 90: "か"
    // would still fit, but "？" may not start a line and takes it along. Even breaking gives 50 and
    // 50.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto l = label(c.text, c.width);
        EXPECT_EQ(l->getLines(), c.greedy);
        l->setEvenLines(true);
        EXPECT_EQ(l->getLines(), c.even);
        // Even lines may be much shorter than the limit, yet the content keeps the fixed width.
        EXPECT_EQ(l->getContentSize().width, c.width);
    }
}

// The longest line, "cde", gives 3 * 5 = 15; two lines give 12 + 10 = 22, as the skip counts only
// between lines.
TEST_F(LabelTest, ContentSizeFollowsTheTextOrTheDimensions) {
    // Line height 10, line skip 12.
    EXPECT_EQ(label("ab\ncde")->getContentSize(), engine::Size(15, 22));
    EXPECT_EQ(label("ab\ncde", 100)->getContentSize(), engine::Size(100, 22));
    auto fixed = label("ab");
    fixed->setDimensions(40, 50);
    EXPECT_EQ(fixed->getContentSize(), engine::Size(40, 50));
    EXPECT_EQ(label("")->getContentSize(), engine::Size(0, 0));
    auto grows = label("ab");
    grows->setString("abcd");
    EXPECT_EQ(grows->getContentSize(), engine::Size(20, 10))
        << "content size is current right after setString";
    grows->setSystemFontSize(20);
    EXPECT_EQ(grows->getContentSize(), engine::Size(40, 20));
}

// RGBA of the label's texture at (x, y), rows from the top.
engine::Color4B pixel(const engine::Label& label, int x, int y) {
    // Four bytes per pixel in row order: in a texture 7 wide, (6, 11) starts at byte (11 * 7 + 6)
    // * 4 = 332. Coordinates are not range-checked, so callers must stay inside the texture.
    const engine::Texture* t = label.getTexture();
    const auto& p = t->getPixels();
    const std::size_t i = (std::size_t(y) * t->getPixelsWide() + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

TEST_F(LabelTest, ShadowDrawsOffsetBehindTheTextOutsideTheContent) {
    auto l = label("A");  // one 5 x 10 block
    l->setTextColor({255, 0, 0, 255});
    // The offset is y up, so -2 moves the shadow down. The texture grows to 5 + 2 by 10 + 2, while
    // the content size stays that of the text.
    l->enableShadow({0, 0, 255, 255}, engine::Size(2, -2), 0);
    l->updateTexture();
    EXPECT_EQ(l->getContentSize(), engine::Size(5, 10));
    ASSERT_EQ(l->getTexture()->getPixelsWide(), 7);
    ASSERT_EQ(l->getTexture()->getPixelsHigh(), 12);
    EXPECT_EQ(pixel(*l, 0, 0), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(*l, 4, 9), engine::Color4B(255, 0, 0, 255)) << "text covers its shadow";
    EXPECT_EQ(pixel(*l, 6, 11), engine::Color4B(0, 0, 255, 255)) << "shadow 2 right, 2 down";
    // These two corners belong to neither block: the first is right of the text and above the
    // shadow, the second below the text and left of the shadow.
    EXPECT_EQ(pixel(*l, 5, 1).a, 0);
    EXPECT_EQ(pixel(*l, 1, 10).a, 0);

    // The text stays where the content rectangle is; the shadow hangs out right and below.
    engine::DrawList list;
    list.begin({100, 100}, 1, nullptr);
    l->draw(list, engine::Mat4::translation(10, 10, 0));
    ASSERT_EQ(list.vertices().size(), 4u);
    const engine::Vertex& bottomLeft = list.vertices()[0];
    const engine::Vertex& topRight = list.vertices()[2];
    // Vertices are in pixels with y down. The content's bottom is at y = 10 and the shadow reaches
    // 2 lower, hence 100 - 8; the top is the text's own, 10 + 10, hence 100 - 20.
    EXPECT_FLOAT_EQ(bottomLeft.x, 10);
    EXPECT_FLOAT_EQ(bottomLeft.y, 100 - 8);
    EXPECT_FLOAT_EQ(topRight.x, 17);
    EXPECT_FLOAT_EQ(topRight.y, 100 - 20);

    // Blur softens the edge and widens the room by twice the radius.
    l->enableShadow({0, 0, 0, 255}, engine::Size(1, -1), 1);
    l->updateTexture();
    EXPECT_EQ(l->getTexture()->getPixelsWide(), 5 + 1 + 4);
    // The text starts 2 pixels in, covering columns 2 to 6, so column 7 shows only the shadow's
    // blurred last column.
    const engine::Color4B edge = pixel(*l, 5 + 2, 5 + 2);  // just right of the text, inside the shadow
    EXPECT_GT(edge.a, 0);
    EXPECT_LT(edge.a, 255);
}

TEST_F(LabelTest, AlignmentPlacesLinesInTheFixedArea) {
    auto l = engine::Label::createWithSystemFont(
        "ab\nc", "", 10, engine::Size(20, 30), engine::TextHAlignment::RIGHT, engine::TextVAlignment::BOTTOM);
    l->updateTexture();
    // Block height 22 at the bottom of 30: line 0 from row 8, line 1 from row 20; right-aligned in 20.
    EXPECT_EQ(pixel(*l, 9, 8).a, 0);
    // "ab" is 10 wide and starts at column 20 - 10 = 10; "c" is 5 wide and starts at 15. Each pair
    // of probes straddles an edge.
    EXPECT_EQ(pixel(*l, 10, 8).a, 255);
    EXPECT_EQ(pixel(*l, 14, 20).a, 0);
    EXPECT_EQ(pixel(*l, 15, 20).a, 255);
    EXPECT_EQ(pixel(*l, 19, 7).a, 0);
    l->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    l->updateTexture();
    EXPECT_EQ(pixel(*l, 5, 0).a, 255);
    EXPECT_EQ(pixel(*l, 4, 0).a, 0);
    EXPECT_EQ(pixel(*l, 7, 12).a, 255);  // "c" centred: columns 7 ... 11
    EXPECT_EQ(pixel(*l, 6, 12).a, 0);
}

TEST_F(LabelTest, TextureIsRebuiltOnlyWhenWhatItShowsChanges) {
    auto l = label("score");
    l->updateTexture();
    const engine::Texture* texture = l->getTexture();
    const std::uint64_t version = texture->getVersion();
    const int rendered = text->rendered;

    // Each setter here repeats what the label already holds, so neither the render count nor the
    // texture version may move.
    l->setString("score");
    l->setTextColor({255, 255, 255, 255});
    l->disableShadow();
    l->setDimensions(0, 0);
    l->updateTexture();
    EXPECT_EQ(text->rendered, rendered);
    EXPECT_EQ(l->getTexture()->getVersion(), version);

    // Several changes before the next draw rebuild once, into the same texture.
    l->setString("score 2");
    l->setTextColor({1, 2, 3, 255});
    l->enableShadow();
    l->updateTexture();
    EXPECT_EQ(text->rendered, rendered + 1);
    // Keeping the texture object means holders of the pointer stay valid; the higher version is
    // what tells them the pixels changed.
    EXPECT_EQ(l->getTexture(), texture);
    EXPECT_GT(l->getTexture()->getVersion(), version);
}

// Does not use the fixture, whose block rasterizer would replace the real font.
TEST(LabelFont, TheSystemFontWrapsCjkWithinTheWidthAndDraws) {
    engine::Stage stage;
    ASSERT_NE(engine::installHeadlessPlatform(), nullptr) << "the four-script font is missing";
    auto l = engine::Label::createWithSystemFont(
        "扫雷游戏：打开所有没有地雷的格子。지뢰 찾기 マインスイーパー", "", 36, engine::Size(300, 0));
    const auto text = engine::currentPlatform().text;
    ASSERT_GT(l->getStringNumLines(), 2);
    for (const std::string& line : l->getLines()) {
        EXPECT_LE(text->measure("", 36, line), 300) << line;
        EXPECT_FALSE(line.starts_with("。")) << line;
    }
    EXPECT_EQ(l->getContentSize().width, 300);
    l->updateTexture();
    int inked = 0;
    const auto& pixels = l->getTexture()->getPixels();
    // Starts at byte 3 to visit the alpha of each pixel, counting those more than half opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        inked += pixels[i] > 128;
    }
    EXPECT_GT(inked, 500);
    engine::resetPlatform();
}

}  // namespace
