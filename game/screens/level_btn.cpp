/*
 * Shows one level of the map as a button that can be re-targeted to another level. init() makes
 * the clickable part once; setLevel() then picks the look from the level number, the unlock count
 * and the stored record: hidden, locked, open, or passed with stars and best time. Labels and
 * stars are children looked up by name, made when first needed and afterwards only changed or
 * hidden. The click handler reads _level at the moment of the click, so it follows each
 * re-targeting.
 */
#include "screens/level_btn.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "config/config.h"
#include "engine/stage.h"
#include "game_screen/game_scene.h"
#include "host/callbacks.h"
#include "minefield/my_timer.h"
#include "records/stars.h"
#include "widgets/sprite_label.h"

// One switch for all level buttons: while it is false, their click handlers return at once.
bool bClickMode = true;

namespace {

const char* const kFontPrefix = "kelv1_level_font_";
// Strings made once: re-framing a star on every re-target allocates nothing.
const std::string kStarLit = "kelv1_star0_0.png";
const std::string kStarEmpty = "kelv1_star1_0.png";
constexpr engine::Color3B kOpenTitle{16, 16, 32};
constexpr engine::Color3B kLockedTitle{160, 160, 192};
constexpr float kTitleScale = 0.64f;
constexpr float kRecordScale = 0.43f;
// The number moves up this much when the best time shows below it.
constexpr float kTitleRaise = 8;
constexpr float kStarScale = 0.3f;
// Centre of each star above the label point, and the fan between them.
constexpr float kStarLift = 45;
constexpr float kStarFanDegrees = 40;

}  // namespace

bool LevelBtn::init() {
    if (!Node::init()) {
        return false;
    }
    setLocalZOrder(1);
    createMainBtn();
    return true;
}

void LevelBtn::createMainBtn() {
    engine::RefPtr<engine::Button> button = engine::Button::create(
        "kelv1_level_btn0_0.png", "", "kelv1_level_btn0_1.png", engine::TextureSource::Frame);
    if (!button) {
        // A plain button stands in when the frames give none, because setLevel() uses _button
        // without a check.
        button = engine::Button::create();
    }
    button->setCascadeColorEnabled(false);
    button->setSwallowTouches(false);
    const engine::Size size = button->getContentSize();
    button->setPosition(size.width / 2, size.height / 2);
    button->setClickHandler([this](engine::Widget*) {
        if (!bClickMode) {
            return;
        }
        Config::playEffect("sound/btn.mp3", false, 1.0f, 0.0f, 1.0f);
        // Without a stage no game scene opens, but the host is still told of the click.
        if (engine::Stage* stage = getStage()) {
            stage->pushScene(GameScene::createScene(_level));
        }
        Callbacks::onLevelSceneBtnLevelClick(_level);
    });
    _button = button.get();
    addChild(button);
    setContentSize(size);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The reference point for the number, the time and the stars.
    _labelPoint = engine::Vec2(size.width / 2 - 5, size.height / 2 + 3);
}

void LevelBtn::setLevel(int level) {
    _level = level;
    char number[16];
    // Levels count from 0 but are shown from 1: level 0 reads "1".
    std::snprintf(number, sizeof number, "%d", level + 1);
    SpriteLabel* title = getLblTitle(true);
    title->setString(number);
    // As unsigned, a negative level turns into a huge number, so this one test hides levels below
    // 0 as well as those past the last.
    if (unsigned(level) > unsigned(GameScene::kLastLevel)) {
        setVisible(false);
        return;
    }
    setVisible(true);
    const int unlocked = int(Config::levelUnlocked.get());
    // The stored value works as a count: with 3 unlocked, levels 0 to 2 are open and level 3 is
    // locked.
    if (level >= unlocked) {
        _button->setEnabled(false);
        title->setColor(kLockedTitle);
    } else {
        _button->setEnabled(true);
        title->setColor(kOpenTitle);
        const auto record = Config::findLevelData(level);
        // The end test must come first, as a level without a record has nothing to dereference. An
        // open level not yet passed goes on to the plain look below, which it shares with locked
        // ones.
        if (record != Config::levelSaveData.end() && record->passed) {
            showMutiStar(calcStar(*record));
            title->setPosition(_labelPoint + engine::Vec2(0, kTitleRaise));
            SpriteLabel* time = getLblRecord(true);
            time->setVisible(true);
            time->setString(MyTimer::format(record->bestTime));
            return;
        }
    }
    hideAllStar();
    title->setPosition(_labelPoint);
    // Asks without creating, so that no label is made just to be hidden.
    if (SpriteLabel* time = getLblRecord(false)) {
        time->setVisible(false);
    }
}

namespace {

// Text, scale and position count only for a new label. One that is found comes back as it stands,
// which is why setLevel() places and colours the title itself.
SpriteLabel* findOrAddLabel(engine::Node& button, const char* name, const char* text, float scale,
                            engine::Vec2 position, bool create) {
    if (auto* found = button.getChildByName<SpriteLabel>(name)) {
        return found;
    }
    if (!create) {
        return nullptr;
    }
    engine::RefPtr<SpriteLabel> label = SpriteLabel::create(text, kFontPrefix);
    label->setScale(scale);
    label->setColor(kOpenTitle);
    label->setPosition(position);
    SpriteLabel* raw = label.get();
    button.addChild(label, 0, name);
    return raw;
}

}  // namespace

SpriteLabel* LevelBtn::getLblTitle(bool create) {
    return findOrAddLabel(*this, "lblTitle", "1000", kTitleScale, _labelPoint, create);
}

// The time stands at 0.64 of the label point's height, hence below the number: at y 32 for a label
// point at y 50.
SpriteLabel* LevelBtn::getLblRecord(bool create) {
    return findOrAddLabel(*this, "lblRecord", "00:00", kRecordScale,
                          engine::Vec2(_labelPoint.x, kTitleScale * _labelPoint.y), create);
}

engine::Sprite* LevelBtn::getStar(int i, bool create) {
    static const char* const kNames[] = {"star1", "star2", "star3"};
    if (i < 1 || i > 3) {
        return nullptr;
    }
    const char* name = kNames[i - 1];
    if (auto* found = getChildByName<engine::Sprite>(name)) {
        return found;
    }
    if (!create) {
        return nullptr;
    }
    engine::RefPtr<engine::Sprite> star = engine::Sprite::createWithSpriteFrameName(kStarEmpty);
    if (!star) {
        return nullptr;
    }
    star->setScale(kStarScale);
    // The anchor lies below the star, so that its centre stands kStarLift
    // above the label point whatever the turn.
    const float height = star->getContentSize().height * star->getScaleY();
    // For a star 30 high after scaling this is -(45 - 15) / 30 = -1: the anchor lies 30 below the
    // star's bottom edge and so 45 below its centre.
    star->setAnchorPoint(engine::Vec2(0.5f, -(kStarLift - height / 2) / height));
    star->setPosition(_labelPoint);
    // Stars 1, 2 and 3 turn by -40, 0 and 40 degrees about the shared label point, which spreads
    // them into a fan.
    star->setRotation(float(i - 2) * kStarFanDegrees);
    engine::Sprite* raw = star.get();
    addChild(star, 0, name);
    return raw;
}

void LevelBtn::showStar(int i, bool lit) {
    // A star whose frame cannot be had is skipped.
    if (engine::Sprite* star = getStar(i, true)) {
        star->setVisible(true);
        star->setSpriteFrame(lit ? kStarLit : kStarEmpty);
    }
}

void LevelBtn::hideStar(int i) {
    if (engine::Sprite* star = getStar(i, false)) {
        star->setVisible(false);
    }
}

void LevelBtn::hideAllStar() {
    for (int i = 1; i <= 3; ++i) {
        hideStar(i);
    }
}

// Shows all three stars and lights the first `count`: 2 lights stars 1 and 2 and leaves the third
// empty. Counts outside 0 to 3 are clamped.
void LevelBtn::showMutiStar(int count) {
    const int lit = std::clamp(count, 0, 3);
    for (int i = 1; i <= 3; ++i) {
        showStar(i, lit >= i);
    }
}
