/*
 * Tests the path from a plist atlas description to usable sprite frames. parseFrameList turns XML
 * text into a FrameList or an error message, and FrameCache checks such a list against a texture
 * and stores its frames by name. The parser tests work on strings alone; the cache tests add blank
 * textures and, in one case, lists read through the shared Files. The same two-frame list serves
 * both halves, so its numbers reappear in the cache's size checks.
 */
#include "engine/frame_cache.h"

#include <gtest/gtest.h>

#include "engine/files.h"
#include "media_fixture.h"

namespace {

using media_test::LogCapture;
using media_test::TempDir;

// Puts the given XML into the two dicts unescaped, so a test can pass in broken markup as easily
// as good. The declaration and DOCTYPE are there because the parser has to get past them.
std::string plistWith(const std::string& frames, const std::string& metadata = "") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>)" +
           frames +
           R"(</dict>
  <key>metadata</key>
  <dict>)" +
           metadata +
           R"(</dict>
</dict>
</plist>
)";
}

// The first frame is plain; the second varies what the parser must accept: spaces inside the
// numbers, a negative fraction, and a source size (40x50) larger than its rectangle (30x44). Its
// rectangle gives the unrotated size, so it takes up 44x30 in the atlas.
const std::string kTwoFrames = plistWith(R"(
    <key>kelv1_cell_normal_0.png</key>
    <dict>
      <key>frame</key><string>{{2,2},{128,128}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{128,128}</string>
    </dict>
    <!-- order inside a frame is free, unknown keys are ignored -->
    <key>kelv1_star1_0.png</key>
    <dict>
      <key>sourceSize</key><string>{ 40 , 50 }</string>
      <key>colour</key><string>red</string>
      <key>rotated</key><true/>
      <key>offset</key><string>{-1.5,2}</string>
      <key>frame</key><string>{{132, 2}, {30, 44}}</string>
    </dict>)",
                                         R"(
    <key>format</key><integer>2</integer>
    <key>size</key><string>{256,256}</string>
    <key>textureFileName</key><string>atlas.png</string>)");

// The smallest valid entry: a name and a rectangle, with everything else left to defaults. Used
// twice in one list, it makes the duplicate case.
const std::string kFrame = "<key>f.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";

TEST(FrameListParser, ReadsEveryFieldOfAGoodList) {
    engine::FrameList list;
    std::string error;
    ASSERT_TRUE(engine::parseFrameList(kTwoFrames, list, error)) << error;
    ASSERT_EQ(list.frames.size(), 2u);
    // Frames keep the order of the file, so they can be checked by index.
    const engine::FrameDefinition& cell = list.frames[0];
    EXPECT_EQ(cell.name, "kelv1_cell_normal_0.png");
    EXPECT_EQ(cell.rect, engine::Rect(2, 2, 128, 128));
    EXPECT_FALSE(cell.rotated);
    EXPECT_EQ(cell.sourceSize, engine::Size(128, 128));
    const engine::FrameDefinition& star = list.frames[1];
    EXPECT_EQ(star.rect, engine::Rect(132, 2, 30, 44));
    EXPECT_TRUE(star.rotated);
    EXPECT_EQ(star.offset, engine::Vec2(-1.5f, 2));
    EXPECT_EQ(star.sourceSize, engine::Size(40, 50));
    EXPECT_EQ(list.size, engine::Size(256, 256));
    EXPECT_EQ(list.textureFileName, "atlas.png");

    // Defaults: no offset, not rotated, source size = frame size; metadata optional.
    ASSERT_TRUE(engine::parseFrameList(
        "<plist><dict><key>frames</key><dict>" + kFrame + "</dict></dict></plist>", list, error))
        << error;
    EXPECT_EQ(list.frames[0].offset, engine::Vec2());
    // The list object still held the two frames of the first parse. Finding 4x4 at index 0, not
    // 128x128, shows that parsing replaces old content instead of adding to it.
    EXPECT_EQ(list.frames[0].sourceSize, engine::Size(4, 4));
}

TEST(FrameListParser, RejectsMalformedListsSayingWhatIsWrong) {
    // The name only labels a failure; the reason is a fragment that the error message must
    // contain, so the rest of the wording can change freely.
    struct Case {
        const char* name;
        std::string xml;
        const char* reason;
    };
    // The first two cases differ in how the nesting breaks. In one, the outer dict is still open
    // when </plist> arrives; in the other, the text stops before the second frame with several
    // elements open. For the empty rectangle, a zero width alone is enough, although the height is
    // 4.
    const Case cases[] = {
        {"unbalanced tags", "<plist><dict><key>frames</key><dict></dict></plist>",
         "expected </dict>, found </plist>"},
        {"truncated file", kTwoFrames.substr(0, kTwoFrames.find("<key>kelv1_star1_0.png")),
         "unexpected end of file"},
        {"missing frame", plistWith("<key>a.png</key><dict><key>offset</key><string>{0,0}</string></dict>"),
         "frame \"a.png\" has no \"frame\" rectangle"},
        {"bad rectangle",
         plistWith("<key>a.png</key><dict><key>frame</key><string>{{1,2},{3}}</string></dict>"),
         "bad rectangle \"{{1,2},{3}}\""},
        {"rectangle with trailing text",
         plistWith("<key>a.png</key><dict><key>frame</key><string>{{1,2},{3,4}}x</string></dict>"),
         "bad rectangle"},
        {"empty rectangle",
         plistWith("<key>a.png</key><dict><key>frame</key><string>{{1,2},{0,4}}</string></dict>"),
         "is empty"},
        {"rectangle not a string",
         plistWith("<key>a.png</key><dict><key>frame</key><integer>3</integer></dict>"), "not a string"},
        {"bad offset",
         plistWith("<key>a.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key>"
                   "<string>{x,0}</string></dict>"),
         "bad offset"},
        {"rotated not a bool",
         plistWith("<key>a.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</key>"
                   "<string>no</string></dict>"),
         "\"rotated\" is a string"},
        {"listed twice", plistWith(kFrame + kFrame), "frame \"f.png\" is listed twice"},
        {"key without value", plistWith("<key>a.png</key>"), "key \"a.png\" has no value"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", "no \"frames\" dict"},
        {"other format", plistWith(kFrame, "<key>format</key><integer>3</integer>"), "format \"3\""},
        {"not a plist", "<html><body/></html>", "not <plist>"},
        {"unknown element", plistWith("<key>a.png</key><thing/>"), "unknown element <thing>"},
        {"bad entity", plistWith("<key>a&b</key><dict/>"), "bad '&'"},
        {"empty file", "", "no root element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so a message left by an earlier one cannot satisfy the check.
        engine::FrameList list;
        std::string error;
        EXPECT_FALSE(engine::parseFrameList(c.xml, list, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(FrameListParser, ReportsTheLineOfAnXmlError) {
    engine::FrameList list;
    std::string error;
    EXPECT_FALSE(engine::parseFrameList("<plist>\n<dict>\n<key>frames</key>\n</plist>", list, error));
    EXPECT_EQ(error.rfind("line 4: ", 0), 0u) << error;
}

class FrameCacheTest : public ::testing::Test {
protected:
    // Makes an opaque white image of four bytes per pixel. Only its size matters to these tests.
    // Widening w first makes the whole product size_t, so it is not limited to the range of int.
    engine::RefPtr<engine::Texture> texture(int w, int h) {
        return engine::Texture::create(w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 255));
    }
    engine::FrameCache cache;
};

TEST_F(FrameCacheTest, AddsFramesThatKeepTheirTexture) {
    engine::RefPtr<engine::Texture> atlas = texture(256, 256);
    // The last argument is the name the frames are filed under, and the removal at the end of the
    // test uses the same one.
    ASSERT_TRUE(cache.addSpriteFramesWithData(kTwoFrames, atlas, "plist/a.plist"));
    engine::SpriteFrame* star = cache.getSpriteFrameByName("kelv1_star1_0.png");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getTexture(), atlas.get());
    EXPECT_EQ(star->getRect(), engine::Rect(132, 2, 30, 44));
    EXPECT_TRUE(star->isRotated());
    EXPECT_EQ(star->getOffset(), engine::Vec2(-1.5f, 2));
    EXPECT_EQ(star->getOriginalSize(), engine::Size(40, 50));
    EXPECT_EQ(cache.getSpriteFrameByName("kelv1_none.png"), nullptr);

    // The frames hold the texture once the caller lets go of it.
    engine::Texture* raw = atlas.get();
    // From here the frames are the only owners seen in this test, so raw stays valid just as long
    // as they are in the cache. It must not be used after the removal below.
    atlas.reset();
    EXPECT_EQ(cache.getSpriteFrameByName("kelv1_cell_normal_0.png")->getTexture(), raw);
    EXPECT_EQ(raw->getPixelsWide(), 256);

    cache.removeSpriteFramesFromFile("plist/a.plist");
    // Both frames came from that one list, so removing it empties the cache.
    EXPECT_EQ(cache.frameCount(), 0u);
}

// A frame may touch the image edge but not cross it: the star ends at 132 + 44 = 176, so a width
// of 176 is accepted and 170 is not.
TEST_F(FrameCacheTest, AFrameOutsideTheImageRejectsTheWholeFile) {
    LogCapture log;
    // The rotated star covers x 132 ... 176 and y 2 ... 32 of the atlas; 170 wide is too narrow.
    EXPECT_FALSE(cache.addSpriteFramesWithData(kTwoFrames, texture(170, 256).get(), "plist/narrow.plist"));
    // The cell frame ends at 2 + 128 = 130 and would fit in 170, yet it is not kept either: a list
    // goes in whole or not at all.
    EXPECT_EQ(cache.frameCount(), 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("\"plist/narrow.plist\""), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("kelv1_star1_0.png\" reaches outside the 170x256 image"), std::string::npos)
        << log.lines()[0];
    // Unrotated it would fit (30 wide); rotated it needs 44.
    EXPECT_TRUE(cache.addSpriteFramesWithData(kTwoFrames, texture(176, 256).get(), "plist/fits.plist"));
}

TEST_F(FrameCacheTest, ReadsListsThroughFilesAndNamesMissingOnes) {
    TempDir dir;
    dir.write("res/plist/a.plist", kTwoFrames);
    // The cache takes no Files argument and reads through the shared object, so that one has to be
    // pointed at the temporary folder.
    engine::Files& files = engine::Files::shared();
    files.reset();
    files.setAssetRoot(dir.path().string());
    files.addSearchPath("res");
    // The temporary reference keeps the texture alive until the call returns; after that the
    // stored frames hold it.
    EXPECT_TRUE(cache.addSpriteFramesWithFile("plist/a.plist", texture(256, 256).get()));
    EXPECT_EQ(cache.frameCount(), 2u);
    {
        LogCapture log;
        EXPECT_FALSE(cache.addSpriteFramesWithFile("plist/none.plist", texture(8, 8).get()));
        // Exactly one line means that a missing list is not reported a second time on its way up
        // through the cache.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("plist/none.plist"), std::string::npos);
    }
    // The temporary folder is about to go, and the shared object would carry its path into later
    // tests.
    files.reset();
}

}  // namespace
