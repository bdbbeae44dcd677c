/*
 * Builds one scene that exercises the engine's widgets, drawing helpers and timed actions.
 * createDemoScene loads the atlases first, since the add functions look images up by frame name;
 * it then adds the backdrop, texts and panels itself and lets each add function attach its own
 * group. The builders that depend on an image can return null, and their callers then leave that
 * item out. Positions are fixed numbers, so moving one item can cover another or a probe point.
 */
#include "demo_scene.h"

#include <string>

#include "engine/actions.h"
#include "engine/button.h"
#include "engine/frame_cache.h"
#include "engine/image_view.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "widgets/draw_utils.h"
#include "widgets/rotate_sprite.h"
#include "widgets/sprite_label.h"
#include "widgets/switch_btn.h"

using namespace engine;

namespace {

// Atlas files are numbered from 0, so a count of 7 loads kelv1_atlas_0.plist to
// kelv1_atlas_6.plist.
constexpr int kAtlases = 7;
constexpr int kScrollRows = 12;

void loadAtlases() {
    for (int i = 0; i < kAtlases; ++i) {
        FrameCache::shared().addSpriteFramesWithFile("plist/kelv1_atlas_" + std::to_string(i) + ".plist");
    }
}

RefPtr<Panel> solidPanel(Color3B color, uint8_t opacity, Vec2 position, Size size) {
    RefPtr<Panel> panel = Panel::create();
    panel->setBackgroundColor(color);
    panel->setBackgroundColorOpacity(opacity);
    panel->setContentSize(size);
    panel->setPosition(position);
    return panel;
}

// The anchor picks which point of the text lands on position: the default centres it there, while
// (0, 0.5) starts it there, so texts of different lengths line up on the left.
RefPtr<Label> label(const std::string& text, float size, Color4B color, Vec2 position,
                    Vec2 anchor = {0.5f, 0.5f}, Size dimensions = {}) {
    RefPtr<Label> l = Label::createWithSystemFont(text, "", size, dimensions);
    l->setTextColor(color);
    l->setAnchorPoint(anchor);
    l->setPosition(position);
    return l;
}

// A square that turns and breathes for as long as the scene runs.
RefPtr<Sprite> spinner(Vec2 position) {
    RefPtr<Sprite> square = Sprite::create();
    // The sprite is created without an image, so this rect is what gives it a size.
    square->setTextureRect(Rect(0, 0, 90, 90));
    square->setColor(kDemoSpinnerColor);
    square->setPosition(position);
    // Turning and pulsing are two actions running at once: 360 degrees in 2 s, and 0.5 s up to 1.2
    // followed by 0.5 s back to 1.0. Each cycle ends as it began, so the repeat shows no jump.
    square->runAction(RepeatForever::create(RotateBy::create(2.0f, 360.0f)));
    square->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.0f))));
    return square;
}

// A nine-slice dialog panel at a given size (the caps are 32 + 136 high, so
// a small size shows the caps shrunk).
RefPtr<ImageView> dialogPanel(Size size, Vec2 position) {
    RefPtr<ImageView> panel = ImageView::create("kelv1_msgbox_back2_0.png", TextureSource::Frame);
    if (!panel) {
        return nullptr;
    }
    panel->setScale9Enabled(true);
    panel->setCapInsets(Rect(32, 136, 4, 4));
    panel->setContentSize(size);
    // With the anchor in the lower left corner, position is that corner: the large panel covers x
    // 40 to 340 and y 500 to 730.
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPosition(position);
    return panel;
}

void addImages(Scene& scene) {
    if (auto big = dialogPanel(Size(300, 230), Vec2(40, 500))) {
        big->addChild(label("Nine-slice", 30, Color4B(90, 70, 50, 255), Vec2(150, 60)));
        scene.addChild(big);
    }
    if (auto small = dialogPanel(Size(90, 110), Vec2(360, 560))) {
        scene.addChild(small);
    }
    // The game's cells and marks, and its face swinging, from the atlases.
    const char* frames[] = {"kelv1_cell_normal_0.png", "kelv1_cell_blank_0.png", "kelv1_num0_03.png",
                            "kelv1_flag0_0.png", "kelv1_mine0_0.png"};
    float x = 400;
    for (const char* name : frames) {
        if (RefPtr<Sprite> cell = Sprite::createWithSpriteFrameName(name)) {
            // Scales each frame to 64 units wide, so one 128 wide gets 0.5. The floor of 1 keeps a
            // frame without width from dividing by zero.
            cell->setScale(64.0f / std::max(1.0f, cell->getContentSize().width));
            cell->setPosition(Vec2(x, 690));
            scene.addChild(cell);
        }
        // Stepping outside the if leaves a gap for a missing frame, so the others keep their
        // places at 400, 470, 540, 610 and 680.
        x += 70;
    }
    // The face swings like the title letters: kicked to 60 degrees every
    // 8 s, it overshoots, swings back and settles upright.
    if (RefPtr<RotateSprite> face = RotateSprite::createWithSpriteFrameName("kelv1_emoji_smile0_0.png")) {
        face->setPosition(Vec2(600, 560));
        RotateSprite* swinging = face.get();
        auto kick = [swinging](float) {
            // The order matters: the face is first put at 60 degrees, then told to swing to 0 from
            // there.
            swinging->setRotation(60);
            swinging->rotateTo(0);
        };
        // Kicked once by hand, so the first swing does not depend on the 8 s timer.
        kick(0);
        face->schedule(kick, 8.0f, "DemoKick");
        scene.addChild(face);
    }
}

// A menu button of the game's images, nine-sliced at the game's menu size.
RefPtr<Button> menuButton(const std::string& title, Vec2 position) {
    RefPtr<Button> button =
        Button::create("kelv1_main_btn0_0.png", "kelv1_main_btn1_0.png", "", TextureSource::Frame);
    if (!button) {
        return nullptr;
    }
    button->setScale9Enabled(true);
    button->setCapInsets(Rect(30, 30, 28, 28));
    button->setContentSize(Size(313, 89));
    button->setTitleText(title);
    button->setTitleColor(Color3B{85, 85, 85});
    button->setTitleFontSize(40);
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setPosition(position);
    return button;
}

void addButtons(Scene& scene) {
    if (RefPtr<Button> play = menuButton("Tap me", kDemoTapButton)) {
        // The count lives inside the handler, hence mutable, and rises before it is shown: the
        // first tap gives "Tapped 1". The cast holds because the handler is set on a Button.
        play->setClickHandler([taps = 0](Widget* sender) mutable {
            static_cast<Button*>(sender)->setTitleText("Tapped " + std::to_string(++taps));
        });
        scene.addChild(play);
    }
    if (RefPtr<Button> locked = menuButton("Disabled", Vec2(530, 440))) {
        locked->setEnabled(false);
        // The tint is separate from the disabled state, so enabling the button later means
        // resetting both.
        locked->setColor(Color3B{170, 170, 170});
        scene.addChild(locked);
    }
}

RefPtr<ScrollView> scrollList(Vec2 position, Size size) {
    RefPtr<ScrollView> list = ScrollView::create();
    list->setContentSize(size);
    list->setPosition(position);
    list->setDirection(ScrollDirection::Vertical);
    list->setBounceEnabled(true);
    const float rowHeight = 70;
    // Twelve rows of 70 make 840 units of content in a view 340 high, which leaves 500 to scroll.
    list->setInnerContainerSize(Size(size.width, rowHeight * kScrollRows));
    const char* words[] = {"Row", "\xE8\xA1\x8C", "\xE8\xA1\x8C", "\xED\x96\x89"};
    for (int i = 0; i < kScrollRows; ++i) {
        // y grows upwards, so the index is flipped: row 0 sits at 70 x 11 = 770 and row 11 at 0.
        const float y = rowHeight * static_cast<float>(kScrollRows - 1 - i);
        const Color3B color = i % 2 == 0 ? kDemoRowColor : Color3B{235, 225, 205};
        RefPtr<Panel> row = solidPanel(color, 255, Vec2(0, y), Size(size.width, rowHeight - 4));
        const std::string text = std::string(words[i % 4]) + " " + std::to_string(i + 1);
        row->addChild(label(text, 30, Color4B(70, 70, 90, 255), Vec2(24, rowHeight / 2), Vec2(0, 0.5f)));
        list->addChild(row);
    }
    // At the top, row 0 shows at y 310 to 376 on the screen, which puts kDemoProbeRow (660, 360)
    // inside it.
    list->jumpToTop();
    return list;
}

// The level map's digit font counting up ten times a second, and a wave of
// its path drawn with the path brush, in the band under the texts.
void addDigitsAndCurve(Scene& scene) {
    RefPtr<SpriteLabel> digits = SpriteLabel::create("0", "kelv1_level_font_");
    digits->setScale(0.64f);
    digits->setColor(Color3B{16, 16, 32});
    digits->setPosition(Vec2(120, 937));
    // The timer belongs to the label it updates, so the callback gets by with a plain pointer. The
    // first tick shows 1.
    digits->schedule(
        [label = digits.get(), count = 0](float) mutable { label->setString(std::to_string(++count)); }, 0.1f,
        "count");
    scene.addChild(digits);

    // The brush must be set first: drawBezier is given points but no image or colour.
    DrawUtils::setBrush("kelv1_level_path0_0.png", DrawUtils::SPRITE_FRAME, Color3B{255, 255, 255});
    // x takes the values 230 and 460. The first curve ends at (460, 937), where the second starts,
    // so the two join into one wave.
    for (float x = 230; x < 690; x += 230) {
        RefPtr<Node> wave = DrawUtils::drawBezier(Vec2(x, 937), Vec2(x + 77, 997), Vec2(x + 153, 877),
                                                  Vec2(x + 230, 937), 0, 1, 20);
        scene.addChild(wave);
    }
}

// Two of the settings dialog's switches, one off and one on, at its scale;
// a tap or a drag turns either.
void addSwitches(Scene& scene) {
    const bool states[] = {false, true};
    float y = 615;
    for (bool on : states) {
        if (RefPtr<SwitchBtn> toggle = SwitchBtn::create()) {
            toggle->setState(on, false);
            toggle->setScale(0.8f);
            toggle->setPosition(Vec2(512, y));
            scene.addChild(toggle);
        }
        y -= 55;
    }
}

}  // namespace

// Returns null if the scene cannot be created; the caller gets a scene that is filled but not yet
// running.
RefPtr<Scene> createDemoScene() {
    RefPtr<Scene> scene = Scene::create();
    if (!scene) {
        return nullptr;
    }
    loadAtlases();
    const Size visible = Stage::current()->getVisibleSize();
    // Order -10 keeps the backdrop behind the children added with the default order.
    scene->addChild(solidPanel(kDemoSky, 255, Vec2(0, 0), visible), -10);

    RefPtr<Label> title = label("Kelvara", 72, Color4B(255, 255, 255, 255), Vec2(360, 1200));
    title->enableShadow(Color4B(20, 60, 110, 160), Size(3, -3), 2);
    scene->addChild(title);
    scene->addChild(
        label("English \xC2\xB7 \xE4\xB8\xAD\xE6\x96\x87 \xC2\xB7 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E "
              "\xC2\xB7 \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",
              40, Color4B(20, 50, 100, 255), Vec2(360, 1110)));
    // Width 640 wraps the text and height 0 leaves its height open. The top left anchor fixes the
    // upper edge at y 1065, so added lines grow downwards.
    scene->addChild(
        label("Open every cell without a mine. "
              "\xE6\x89\x93\xE5\xBC\x80\xE6\x89\x80\xE6\x9C\x89\xE6\xB2\xA1\xE6\x9C\x89\xE5\x9C\xB0"
              "\xE9\x9B\xB7\xE7\x9A\x84\xE6\xA0\xBC\xE5\xAD\x90\xE3\x80\x82"
              "\xE5\x9C\xB0\xE9\x9B\xB7\xE3\x81\xAE\xE3\x81\xAA\xE3\x81\x84\xE3\x83\x9E\xE3\x82\xB9"
              "\xE3\x82\x92\xE3\x81\x99\xE3\x81\xB9\xE3\x81\xA6\xE9\x96\x8B\xE3\x81\x91\xE3\x82\x88"
              "\xE3\x81\x86\xE3\x80\x82"
              "\xEC\xA7\x80\xEB\xA2\xB0\xEA\xB0\x80 \xEC\x97\x86\xEB\x8A\x94 \xEC\xB9\xB8\xEC\x9D\x84 "
              "\xEB\xAA\xA8\xEB\x91\x90 \xEC\x97\xB4\xEC\x96\xB4\xEC\x9A\x94.",
              28, Color4B(40, 40, 60, 255), Vec2(40, 1065), Vec2(0, 1), Size(640, 0)));

    RefPtr<Panel> orange = solidPanel(kDemoOrange, 255, Vec2(60, 760), Size(280, 140));
    // Child positions count from the panel's corner: (140, 105) lands at (200, 865), well away
    // from the probe point at (90, 780).
    orange->addChild(label("Panel", 32, Color4B(255, 255, 255, 255), Vec2(140, 105)));
    scene->addChild(orange);
    // Opacity 128 of 255 mixes white and sky about evenly, giving roughly (188, 223, 245) where
    // the veil lies.
    RefPtr<Panel> veil = solidPanel(Color3B::WHITE, 128, Vec2(380, 760), Size(160, 140));
    veil->addChild(label("50%", 32, Color4B(40, 40, 60, 255), Vec2(80, 105)));
    scene->addChild(veil);
    scene->addChild(spinner(kDemoProbeSpinner));

    addImages(*scene);
    addButtons(*scene);
    addDigitsAndCurve(*scene);
    addSwitches(*scene);
    scene->addChild(scrollList(Vec2(40, 40), Size(640, 340)));
    return scene;
}
