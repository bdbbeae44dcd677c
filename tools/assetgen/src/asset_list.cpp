/*
 * Builds the tables that the rest of the generator works from. An entry joins a name and, for
 * pictures, a pixel size to a function that paints or synthesises it, so building a table draws
 * and computes nothing yet. The accessors at the end build their table on first use and keep it
 * until the program exits, which lets callers hold pointers to entries. A frame's atlas number
 * alone decides which packed image it lands in; its place in the list sets its order in that
 * atlas's frame list.
 */
#include "asset_list.h"

#include <cstdio>

#include "art.h"
#include "sounds.h"

namespace assetgen {

namespace {

using namespace art;

// Atlases, by the screen that needs them first: the main menu's title and
// buttons come in with atlas 0, so the title can show while the rest loads.
// Everything a board draws (cells, overlays, explosions) shares one atlas, so
// that a board is drawn in one batch however its explosions interleave with
// its cells.
enum Atlas { kMenu = 0, kDialogs = 1, kBoard = 2, kHeadBar = 3, kModeBar = 4, kResult = 5, kLevelMap = 6 };

constexpr int kCell = 128;           // cells and their overlays; shown at 64 units
constexpr int kExplosionSide = 160;  // shown at its own size, larger than a cell
// Both the number of files and the total handed to the painter, so changing it keeps the two in
// step.
constexpr int kExplosionFrames = 23;

// A painter that passes extra arguments: with(candyButton, true).
template <typename... Args>
Painter with(void (*paint)(cairo_t*, double, double, Args...), Args... args) {
    // Captures by copy because the painter is stored in a table and runs long after this call has
    // returned. Args is deduced from the painter's signature and from the values, and both must
    // agree exactly: an int passed for a bool parameter does not compile.
    return [=](cairo_t* cr, double w, double h) { paint(cr, w, h, args...); };
}

// The format must consume exactly one int: "kelv1_num0_%02d.png" with 3 gives "kelv1_num0_03.png".
// A result beyond 63 characters is cut off.
std::string numbered(const char* format, int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, i);
    return buf;
}

// Names become keys in the atlas's frame list, so they must be unique. The atlas number must stay
// below kAtlasCount, since the generator builds only those atlases and a frame with a higher
// number would be written nowhere.
std::vector<FrameAsset> makeFrames() {
    std::vector<FrameAsset> f;
    auto add = [&](std::string name, int w, int h, int atlas, Painter p) {
        f.push_back({std::move(name), w, h, atlas, std::move(p)});
    };
    // Mostly transparent frames that a board draws by the hundred.
    auto addTrimmed = [&](std::string name, int w, int h, int atlas, Painter p) {
        // The last value sets FrameAsset::trim. The width and height stay those of the whole
        // picture, because the offset in the frame list is worked out against them.
        f.push_back({std::move(name), w, h, atlas, std::move(p), true});
    };

    // Main menu: the garland, the seven title letters, menu buttons, clouds.
    add("kelv1_main_flag0_0.png", 720, 300, kMenu, garland);
    const char* title = "KELVARA";
    // The bound is the length of the title and has to change with it. The index goes to the
    // painter along with the letter, so the two 'A's (frames 4 and 6) remain separate pictures.
    for (int i = 0; i < 7; ++i) {
        add(numbered("kelv1_title1_%d.png", i), 96, 96, kMenu, with(titleLetter, title[i], i));
    }
    add("kelv1_main_btn0_0.png", 88, 88, kMenu, with(candyButton, false));
    add("kelv1_main_btn1_0.png", 88, 88, kMenu, with(candyButton, true));
    add("kelv1_main_cloud0_0.png", 720, 240, kMenu, groundCloud);
    add("kelv1_main_cloud1_0.png", 220, 120, kMenu, cloud);

    // Dialogs (the menu's settings and difficulty dialogs use them too).
    add("kelv1_msgbox_back2_0.png", 68, 176, kDialogs, dialogPanel);
    add("kelv1_msgbox_title0_0.png", 567, 98, kDialogs, titleRibbon);
    add("kelv1_btn_common5_0.png", 70, 70, kDialogs, with(candyButton, false));
    add("kelv1_btn_common5_1.png", 70, 70, kDialogs, with(candyButton, true));
    add("kelv1_switch_btn1_0.png", 120, 60, kDialogs, switchTrack);
    add("kelv1_switch_btn0_0.png", 60, 60, kDialogs, switchKnob);
    // Here frame 0 gets true and frame 1 false, the reverse of the buttons above; the tips bubbles
    // of the level map do the same.
    add("kelv1_star0_0.png", 100, 100, kDialogs, with(star, true));
    add("kelv1_star1_0.png", 100, 100, kDialogs, with(star, false));

    // Board.
    add("kelv1_cell_normal_0.png", kCell, kCell, kBoard, with(cellClosed, false));
    add("kelv1_cell_press_0.png", kCell, kCell, kBoard, with(cellClosed, true));
    add("kelv1_cell_blank_0.png", kCell, kCell, kBoard, with(cellOpen, false));
    add("kelv1_cell_warning_0.png", kCell, kCell, kBoard, with(cellOpen, true));
    // There is no frame for 0: the names run from 01 to 08.
    for (int n = 1; n <= 8; ++n) {
        addTrimmed(numbered("kelv1_num0_%02d.png", n), kCell, kCell, kBoard, with(number, n));
    }
    addTrimmed("kelv1_flag0_0.png", kCell, kCell, kBoard, flag);
    addTrimmed("kelv1_question0_0.png", kCell, kCell, kBoard, question);
    addTrimmed("kelv1_mine0_0.png", kCell, kCell, kBoard, mine);
    addTrimmed("kelv1_error0_0.png", kCell, kCell, kBoard, wrongFlag);

    // File numbers start at 1 but the painter counts from 0: file 01 is painted as step 0 and file
    // 23 as step 22 of 23.
    for (int i = 1; i <= kExplosionFrames; ++i) {
        addTrimmed(numbered("kelv1_explosion0_%02d.png", i), kExplosionSide, kExplosionSide, kBoard,
                   with(explosion, i - 1, kExplosionFrames));
    }

    // Game screen: head bar buttons, counters and the face (the level map's
    // head bar shares the buttons), then the bottom bar's mode buttons.
    auto head = [&](const char* name, HeadButton kind, bool pressed) {
        add(name, 120, 114, kHeadBar, with(headButton, kind, pressed));
    };
    head("kelv1_btn_return0_0.png", HeadButton::Return, false);
    head("kelv1_btn_return1_0.png", HeadButton::Return, true);
    head("kelv1_btn_right0_0.png", HeadButton::Restart, false);
    head("kelv1_btn_right1_0.png", HeadButton::Restart, true);
    head("kelv1_btn_config0_0.png", HeadButton::Settings, false);
    head("kelv1_btn_config1_0.png", HeadButton::Settings, true);
    add("kelv1_head_back1_0.png", 80, 80, kHeadBar, headPlate);
    add("kelv1_lbl_clock0_0.png", 44, 44, kHeadBar, clockIcon);
    add("kelv1_lbl_mine0_0.png", 44, 44, kHeadBar, mineIcon);
    auto mode = [&](const char* name, Mode m, bool selected) {
        add(name, 240, 112, kModeBar, with(modeButton, m, selected));
    };
    mode("kelv1_btn_dig0_0.png", Mode::Dig, false);
    mode("kelv1_btn_dig1_0.png", Mode::Dig, true);
    mode("kelv1_btn_flag0_0.png", Mode::Flag, false);
    mode("kelv1_btn_flag1_0.png", Mode::Flag, true);
    mode("kelv1_btn_question0_0.png", Mode::Question, false);
    mode("kelv1_btn_question1_0.png", Mode::Question, true);
    // The faces go into the head bar's atlas although they are listed after the mode buttons; the
    // lambda sets the atlas, not the position in the list.
    auto mood = [&](const char* name, Face m) { add(name, 84, 84, kHeadBar, with(face, m)); };
    mood("kelv1_emoji_smile0_0.png", Face::Smile);
    mood("kelv1_emoji_smile1_0.png", Face::Blink);
    mood("kelv1_emoji_sunglasses_0.png", Face::Sunglasses);
    mood("kelv1_emoji_surprised_0.png", Face::Surprised);
    mood("kelv1_emoji_cry_0.png", Face::Cry);

    // Result dialog.
    add("kelv1_msgbox_back2_1.png", 499, 46, kResult, rowStrip);
    auto result = [&](const char* name, Banner kind) { add(name, 480, 230, kResult, with(banner, kind)); };
    result("kelv1_msgbox_result0_0.png", Banner::Win);
    result("kelv1_msgbox_result1_0.png", Banner::MineHit);
    result("kelv1_msgbox_result2_0.png", Banner::TimeOut);

    // Level map.
    add("kelv1_level_btn0_0.png", 104, 104, kLevelMap, with(levelButton, false));
    add("kelv1_level_btn0_1.png", 104, 104, kLevelMap, with(levelButton, true));
    add("kelv1_level_path0_0.png", 64, 20, kLevelMap, pathBrush);
    add("kelv1_level_scroll_bar0_0.png", 128, 128, kLevelMap, scrollThumb);
    add("kelv1_level_tips0_0.png", 108, 108, kLevelMap, with(tipsBubble, true));
    add("kelv1_level_tips1_0.png", 108, 108, kLevelMap, with(tipsBubble, false));
    for (const char* c = kLevelFontChars; *c != '\0'; ++c) {
        // The colon gets a narrower frame, 14 pixels against 34 for a digit, at the same height.
        add(levelFontFrameName(*c), *c == ':' ? 14 : 34, 60, kLevelMap, with(fontGlyph, *c));
    }
    return f;
}

// These are written as separate files, outside the atlases. A path is relative to the output
// directory, and its folder must be one that generateAll() creates.
std::vector<ImageAsset> makeImages() {
    return {
        {"local/kelv1_back0_0.png", 64, 512, sky},
        {"local/kelv1_back1_0.png", 128, 128, skyPattern},
        {"local/kelv1_head_back0_0.png", 128, 114, headBar},
        {"local/kelv1_loading0_0.png", 96, 96, loadingSpinner},
        {"local/zedpromo_gift.png", 150, 150, with(giftIcon, false)},
        {"local/zedpromo_gift_pressed.png", 150, 150, with(giftIcon, true)},
        {"local/zedpromo_unread_bg.png", 48, 48, badge},
    };
}

std::vector<SoundAsset> makeSounds() {
    // Only the entry with a third value has loop set; the generator also starts such sounds first.
    return {
        {"sound/btn.mp3", sound::click},       {"sound/btn0.mp3", sound::tick},
        {"sound/btn1.mp3", sound::pop},        {"sound/bomb.mp3", sound::boom},
        {"sound/bomb0.mp3", sound::thud},      {"sound/win.mp3", sound::winJingle},
        {"sound/lose.mp3", sound::losePhrase}, {"sound/count_down.mp3", sound::beep},
        {"sound/bgm.mp3", sound::music, true},
    };
}

}  // namespace

// buildAtlas() takes the part after the slash as the texture's file name. The index is not checked
// here.
std::string atlasName(int index) {
    return numbered("plist/kelv1_atlas_%d", index);
}

std::string levelFontFrameName(char c) {
    char buf[64];
    // The cast keeps the code positive where char is signed: '0' gives "048" and ':' gives "058",
    // while a character above 127 would otherwise print with a minus sign.
    std::snprintf(buf, sizeof buf, "%s%03d.png", kLevelFontPrefix, static_cast<unsigned char>(c));
    return buf;
}

const std::vector<FrameAsset>& frameAssets() {
    // The first call can come from several atlas tasks at once. C++ guarantees that a local static
    // is initialised by one thread while the others wait.
    static const std::vector<FrameAsset> frames = makeFrames();
    return frames;
}

const std::vector<ImageAsset>& imageAssets() {
    // generateAll() hands its tasks references to these entries, so the table must not be rebuilt
    // or changed after this.
    static const std::vector<ImageAsset> images = makeImages();
    return images;
}

const std::vector<SoundAsset>& soundAssets() {
    static const std::vector<SoundAsset> sounds = makeSounds();
    return sounds;
}

}  // namespace assetgen
