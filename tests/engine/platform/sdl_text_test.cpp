/*
 * Renders and measures lines of text with the fonts installed on the machine and checks that
 * images, measures and fallbacks agree. One rasterizer serves the whole suite, since
 * SetUpTestSuite() makes it once and TearDownTestSuite() releases it. create() may give null, so
 * each test asserts the pointer before using it. Tests that need another language or a second
 * instance build their own from the shared one's default face.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl_text_rasterizer.h"
#include "engine/log.h"

namespace engine {
namespace {

// Sum of the coverage in an image's alpha channel.
long coverage(const Image& image) {
    long sum = 0;
    // Pixels are four bytes, red, green, blue and alpha, so the alpha values sit at indices 3, 7,
    // 11 and so on.
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        sum += image.rgba[i];
    }
    return sum;
}

class SdlTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { text_ = SdlTextRasterizer::create(); }
    static void TearDownTestSuite() { text_.reset(); }
    static std::shared_ptr<SdlTextRasterizer> text_;
};
std::shared_ptr<SdlTextRasterizer> SdlTextTest::text_;

TEST_F(SdlTextTest, DefaultFaceCoversTheFourScriptsWhateverTheLanguage) {
    ASSERT_NE(text_, nullptr) << "no four-script font installed";
    EXPECT_NE(text_->defaultFace().file.find("wqy-microhei"), std::string::npos) << text_->defaultFace().file;
    // The face chosen for a language must still show every script the game has.
    for (const char* language : {"", "zh", "ja", "ko", "en"}) {
        // A rasterizer of its own for each language, so that setLanguage() does not change the one
        // the other tests share.
        SdlTextRasterizer text(text_->defaultFace());
        text.setLanguage(language);
        for (const char* sample :
             {"Hello", "\xE4\xB8\xAD\xE6\x96\x87", "\xE3\x81\x82\xE3\x82\xA2", "\xED\x95\x9C\xEA\xB8\x80"}) {
            Image line;
            ASSERT_TRUE(text.renderLine("", 32, sample, line)) << sample;
            // The bound is a tenth of one fully covered 32 x 32 square: 1024 x 255 / 10 = 26112. A
            // blank line sums to 0 and fails.
            EXPECT_GT(coverage(line), 32 * 32 * 255 / 10)
                << "glyphs missing for " << sample << " in " << language << ": " << text.defaultFace().file;
        }
    }
}

TEST_F(SdlTextTest, LineImageMatchesTheMeasures) {
    ASSERT_NE(text_, nullptr);
    const LineMetrics m = text_->metrics("", 28);
    EXPECT_GT(m.ascent, 0);
    EXPECT_GE(m.descent, 0);
    EXPECT_EQ(m.height, m.ascent + m.descent);
    // The distance between lines may be up to two pixels less than the line's height.
    EXPECT_GE(m.lineSkip, m.height - 2);
    Image line;
    ASSERT_TRUE(text_->renderLine("", 28, "Wide text", line));
    EXPECT_EQ(line.width, text_->measure("", 28, "Wide text"));
    EXPECT_EQ(line.height, m.height);
    // Four bytes per pixel and no padding at the end of a row.
    EXPECT_EQ(line.rgba.size(), static_cast<size_t>(line.width * line.height * 4));
    // White, with the coverage in alpha only.
    for (size_t i = 0; i < line.rgba.size(); i += 4) {
        ASSERT_EQ(line.rgba[i], 255);
        ASSERT_EQ(line.rgba[i + 2], 255);
    }
    // Sizes round to whole pixels the same way in every call.
    EXPECT_EQ(text_->measure("", 27.6f, "abc"), text_->measure("", 28, "abc"));
    EXPECT_LT(text_->measure("", 14, "abc"), text_->measure("", 28, "abc"));

    Image empty;
    // An empty line is a success, not an error: it has no width but keeps the full line height.
    ASSERT_TRUE(text_->renderLine("", 28, "", empty));
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, m.height);
    EXPECT_EQ(text_->measure("", 28, ""), 0);
}

TEST_F(SdlTextTest, TwoRasterizersOfTheSameFaceMeasureAlike) {
    ASSERT_NE(text_, nullptr);
    SdlTextRasterizer other(text_->defaultFace());
    const std::string mixed = "Score \xE5\xBE\x97\xE5\x88\x86 \xEC\xA0\x90\xEC\x88\x98";
    EXPECT_EQ(other.measure("", 30, mixed), text_->measure("", 30, mixed));
    EXPECT_EQ(other.metrics("", 30).lineSkip, text_->metrics("", 30).lineSkip);
}

TEST_F(SdlTextTest, UnknownFontFallsBackToTheDefaultWithOneLogLine) {
    ASSERT_NE(text_, nullptr);
    std::vector<std::string> lines;
    // The sink refers to the local `lines`, so the previous one must be back in place before this
    // test returns.
    LogSink previous = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const int width = text_->measure("/no/such/font.ttf", 20, "abc");
    // A second size of the same missing font must not log again, which is why one line is expected
    // for two calls.
    text_->measure("/no/such/font.ttf", 24, "abc");
    setLogSink(std::move(previous));
    EXPECT_EQ(width, text_->measure("", 20, "abc"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/no/such/font.ttf"), std::string::npos);
}

}  // namespace
}  // namespace engine
