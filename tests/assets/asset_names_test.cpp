// Every asset name the game asks for must exist in the built assets; a missing
// one fails naming the asset and where it is asked for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "asset_list.h"
#include "built_assets.h"
#include "name_scan.h"

namespace asset_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Puts each entry on its own indented line, led by a newline, so the list reads as a block after
// the failure message; an empty list gives an empty string.
std::string lines(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) {
        out += "\n  " + s;
    }
    return out;
}

// Two separate checks are needed: a pattern without a known range yields an error but no uses, so
// the search for missing assets alone would pass over it.
TEST(AssetNames, EveryNameInTheGameSourcesIsBuilt) {
    std::vector<std::string> errors;
    const auto uses = scanTree(std::string(KELVARA_SOURCE_DIR) + "/game", &errors);
    EXPECT_THAT(errors, IsEmpty()) << lines(errors);
    const auto missing = missingFromBuild(uses);
    EXPECT_THAT(missing, IsEmpty()) << "missing from the built assets:" << lines(missing);
}

// The names the screens load, as they appear in the screens' code: checked
// here too, so that an asset cannot go missing before the screen that loads it
// has been written.
constexpr const char* kScreenNames = R"names(
  cells:       "kelv1_cell_normal_0.png" "kelv1_cell_press_0.png" "kelv1_cell_blank_0.png"
               "kelv1_cell_warning_0.png" "kelv1_num0_%02d.png" "kelv1_flag0_0.png"
               "kelv1_question0_0.png" "kelv1_mine0_0.png" "kelv1_error0_0.png"
               "kelv1_explosion0_%02d.png"
  game screen: "local/kelv1_head_back0_0.png" "kelv1_btn_return0_0.png" "kelv1_btn_return1_0.png"
               "kelv1_btn_right0_0.png" "kelv1_btn_right1_0.png" "kelv1_head_back1_0.png"
               "kelv1_lbl_clock0_0.png" "kelv1_lbl_mine0_0.png" "kelv1_btn_dig0_0.png"
               "kelv1_btn_dig1_0.png" "kelv1_btn_flag0_0.png" "kelv1_btn_flag1_0.png"
               "kelv1_btn_question0_0.png" "kelv1_btn_question1_0.png"
  face:        "kelv1_emoji_smile0_0.png" "kelv1_emoji_smile1_0.png" "kelv1_emoji_sunglasses_0.png"
               "kelv1_emoji_surprised_0.png" "kelv1_emoji_cry_0.png"
  dialogs:     "kelv1_msgbox_back2_0.png" "kelv1_msgbox_title0_0.png" "kelv1_btn_common5_0.png"
               "kelv1_btn_common5_1.png" "kelv1_msgbox_back2_1.png" "kelv1_msgbox_result0_0.png"
               "kelv1_msgbox_result1_0.png" "kelv1_msgbox_result2_0.png" "kelv1_star0_0.png"
               "kelv1_star1_0.png" "kelv1_switch_btn0_0.png" "kelv1_switch_btn1_0.png"
  screens:     "local/kelv1_back0_0.png" "local/kelv1_back1_0.png" "local/kelv1_loading0_0.png"
               "kelv1_main_flag0_0.png" "kelv1_title1_%d.png" "kelv1_main_btn0_0.png"
               "kelv1_main_btn1_0.png" "kelv1_main_cloud0_0.png" "kelv1_main_cloud1_0.png"
               "kelv1_btn_config0_0.png" "kelv1_btn_config1_0.png" "kelv1_level_scroll_bar0_0.png"
               "kelv1_level_tips0_0.png" "kelv1_level_tips1_0.png" "kelv1_level_path0_0.png"
               "kelv1_level_btn0_0.png" "kelv1_level_btn0_1.png" "kelv1_level_font_"
  gift icon:   "local/zedpromo_gift.png" "local/zedpromo_gift_pressed.png" "local/zedpromo_unread_bg.png"
  atlases:     "plist/kelv1_atlas_%d"
  sounds:      "sound/btn.mp3" "sound/btn0.mp3" "sound/btn1.mp3" "sound/win.mp3" "sound/lose.mp3"
               "sound/bomb.mp3" "sound/bomb0.mp3" "sound/count_down.mp3" "sound/bgm.mp3"
)names";

// The raw string goes through the same scanner as real source. Only the quoted parts starting with
// an asset prefix count, so labels such as "game screen:" are ignored.
TEST(AssetNames, EveryNameTheScreensLoadIsBuilt) {
    std::vector<std::string> errors;
    const auto uses = scanSource(kScreenNames, "screen names", &errors);
    EXPECT_THAT(errors, IsEmpty()) << lines(errors);
    // The exact count shows that no name above was skipped by the scanner: 67 plain names, 45 from
    // the patterns (8 numbers, 23 explosion frames, 7 title letters, 7 atlases) and 11 from the
    // font prefix make 123. Adding or removing a name above means changing this number too.
    EXPECT_EQ(uses.size(), 123u);  // with the patterns expanded
    const auto missing = missingFromBuild(uses);
    EXPECT_THAT(missing, IsEmpty()) << "missing from the built assets:" << lines(missing);
}

// Compares the asset list with the build in both directions for frames: each listed frame must be
// found with its atlas and size, and the totals must then agree. Images and sounds are checked
// from the list to the disk only.
TEST(AssetNames, EveryListedAssetIsBuiltOnceWhereTheListSays) {
    const auto frames = allFrames();
    // Shared by the three loops, so a name may not recur within one list or across the frame,
    // image and sound lists.
    std::set<std::string> seen;
    for (const auto& f : assetgen::frameAssets()) {
        EXPECT_TRUE(seen.insert(f.name).second) << "listed twice: " << f.name;
        const auto it = frames.find(f.name);
        // An ASSERT rather than an EXPECT, because the lines below dereference the iterator and
        // must not run when it is the end.
        ASSERT_NE(it, frames.end()) << "not in any atlas: " << f.name;
        EXPECT_EQ(it->second.atlas, assetgen::atlasName(f.atlas)) << f.name;
        // Compared with the untrimmed size, since the rect in the atlas may be smaller than the
        // listed picture.
        EXPECT_EQ(it->second.sourceW, f.width) << f.name;
        EXPECT_EQ(it->second.sourceH, f.height) << f.name;
    }
    // With each listed name unique and found, a larger map can only mean extra frames in the
    // atlases.
    EXPECT_EQ(frames.size(), assetgen::frameAssets().size()) << "the atlases hold frames that are not listed";
    for (const auto& image : assetgen::imageAssets()) {
        EXPECT_TRUE(seen.insert(image.path).second) << "listed twice: " << image.path;
        EXPECT_TRUE(fileExists(resDir() + "/" + image.path)) << image.path;
    }
    for (const auto& sound : assetgen::soundAssets()) {
        EXPECT_TRUE(seen.insert(sound.path).second) << "listed twice: " << sound.path;
        EXPECT_TRUE(fileExists(resDir() + "/" + sound.path)) << sound.path;
    }
}

// Runs the scanner on a small text with known results, so that a scanner which finds too little
// cannot make the tests above pass unnoticed.
TEST(AssetNames, ScannerExpandsPatternsAndNamesWhatIsMissing) {
    // Covers each route through the scanner: a known pattern, a font prefix beside a string that
    // is no asset name, a bare "sound/" that is skipped, a plain name, and a pattern without a
    // range. The newlines matter, because the expected places count them.
    const char* source =
        "sprite(\"kelv1_num0_%02d.png\");  // the numbers\n"
        "label(\"1000\", \"kelv1_level_font_\");\n"
        "play(\"sound/\");  play(\"sound/no_such_sound.mp3\");\n"
        "frame(\"kelv1_new_%d.png\"); frame(\"kelv1_no_such_frame.png\");\n";
    std::vector<std::string> errors;
    const auto uses = scanSource(source, "fixture.cpp", &errors);
    EXPECT_THAT(errors, ElementsAre("no known range for the pattern \"kelv1_new_%d.png\" (fixture.cpp:4)"));
    // Eight numbers, eleven font characters, one sound and one frame. An ASSERT, because the fixed
    // indexes below need this size.
    ASSERT_EQ(uses.size(), 8u + 11u + 1u + 1u);
    EXPECT_EQ(uses[0].name, "kelv1_num0_01.png");
    EXPECT_EQ(uses[7].name, "kelv1_num0_08.png");
    // The font prefix is expanded by character code in three digits: '0' is 48, hence 048.
    EXPECT_EQ(uses[8].name, "kelv1_level_font_048.png");
    EXPECT_EQ(uses[18].name, "kelv1_level_font_058.png");  // ':'
    // The other 19 names must be in the real build, so this needs the generated atlases and not
    // just the fixture text.
    EXPECT_THAT(missingFromBuild(uses), ElementsAre("sound/no_such_sound.mp3 (fixture.cpp:3)",
                                                    "kelv1_no_such_frame.png (fixture.cpp:4)"));
}

}  // namespace
}  // namespace asset_test
