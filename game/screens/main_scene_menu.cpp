// The main menu's three buttons, their fly-in and the difficulty chooser.

#include "config/config.h"
#include "dialogs/config_msg_box.h"
#include "dialogs/muti_btn_msg_box.h"
#include "engine/actions.h"
#include "engine/image_view.h"
#include "engine/stage.h"
#include "game_screen/game_scene.h"
#include "host/callbacks.h"
#include "screen_base/screen_dialog.h"
#include "screens/level_scene.h"
#include "screens/main_scene.h"

namespace {

// Builds the three menu buttons, flies them in and opens the difficulty chooser. createMenuBtns()
// fills _menuBtns from top to bottom, and setMenuBtnsPos() takes each button's height, starting
// side and delay from its index there. Both ways into a game set Config::gameMode and then push a
// scene on top of this menu: 1 with the level map, 0 with the endless game.
constexpr int kChallengeClick = 3;
// Fly-in: one button every kFlyStagger seconds, kFlySeconds each with an
// elastic landing; then the first button pulses.
constexpr float kFlyStagger = 0.1f;
constexpr float kFlySeconds = 1.0f;
constexpr float kFlyElasticPeriod = 0.5f;
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 1.0f;
constexpr float kPulsePause = 0.1f;

}  // namespace

engine::RefPtr<engine::Button> MainScene::createMenuBtn(const std::string& title,
                                                        engine::Widget::ClickHandler callback) {
    engine::RefPtr<engine::Button> button = engine::Button::create(
        "kelv1_main_btn0_0.png", "kelv1_main_btn1_0.png", "", engine::TextureSource::Frame);
    if (!button) {
        return nullptr;
    }
    button->setScale9Enabled(true);
    button->setCapInsets(engine::Rect(30, 30, 28, 28));
    button->setContentSize(engine::Size(313, 89));
    button->setClickHandler(std::move(callback));
    button->setName(title);
    button->setTitleText(title);
    button->setTitleColor(engine::Color3B{85, 85, 85});
    button->setTitleFontSize(40);
    return button;
}

void MainScene::createMenuBtns() {
    // Reports 3 through the callback that the difficulty chooser also uses with 0 to 2, so the
    // host can tell the four choices apart. The mode is set before createScene() so that it
    // already holds while the new scene is built.
    auto challenge = [this](engine::Widget*) {
        Callbacks::onMainSceneBtnLevelClick(kChallengeClick);
        Config::gameMode = 1;
        getStage()->pushScene(LevelScene::createScene());
    };
    auto endless = [this](engine::Widget*) {
        if (MutiBtnMsgBox* chooser = getDiffcultChooseMsgBox()) {
            chooser->open(true);
        }
    };
    auto settings = [this](engine::Widget*) {
        if (ConfigMsgBox* dialog = getConfigMsgBox()) {
            dialog->open(true);
        }
        Callbacks::onMainSceneBtnSettingClick();
    };

    const std::pair<const char*, engine::Widget::ClickHandler> buttons[] = {
        {"STR_MODE_CHALLENGE", challenge}, {"STR_MODE_ENDLESS", endless}, {"BTN_SETTING", settings}};
    for (const auto& [key, onClick] : buttons) {
        // A button that can't be created is left out and the later ones move up one index, which
        // changes their row, side and delay.
        if (engine::RefPtr<engine::Button> button = createMenuBtn(Config::getText(key), onClick)) {
            _menuBtns.push_back(button.get());
            addChild(button);
        }
    }
}

void MainScene::setMenuBtnsPos() {
    // Reached with no buttons while the atlases are still loading; front() below needs at least
    // one.
    if (_menuBtns.empty()) {
        return;
    }
    // Rows start at mid-height and go down. With a height of 1280 and three buttons the gap is 640
    // / 4 = 160, giving y = 640, 480 and 320.
    const float gap = (_vsize.height / 2) / float(_menuBtns.size() + 1);
    for (size_t i = 0; i < _menuBtns.size(); ++i) {
        engine::Button* button = _menuBtns[i];
        // Runs on every entry, so the endless pulse and any unfinished flight from the last one
        // must end first, or they would pile up.
        button->stopAllActions();
        const float y = _vsize.height / 2 - float(i) * gap;
        const float halfWidth = button->getContentSize().width / 2;
        // Even indexes start half a button width (313 / 2 = 156.5) beyond the left edge, odd ones
        // as far beyond the right.
        button->setPosition(i % 2 == 0 ? -halfWidth : _vsize.width + halfWidth, y);
        button->runAction(engine::Sequence::create(
            engine::Delay::create(kFlyStagger * float(i)),
            engine::ElasticOut::create(engine::MoveTo::create(kFlySeconds, engine::Vec2(_vsize.width / 2, y)),
                                       kFlyElasticPeriod)));
    }
    // A separate action beside the flight: this one changes only the scale, the other only the
    // position. One cycle takes 1 + 1 + 0.1 = 2.1 s.
    _menuBtns.front()->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(kPulseSeconds, kPulseScale), engine::ScaleTo::create(kPulseSeconds, 1.0f),
        engine::Delay::create(kPulsePause))));
}

MutiBtnMsgBox* MainScene::getDiffcultChooseMsgBox() {
    return findOrAddMsgBox<MutiBtnMsgBox>(*this, "DiffcultChooseMsgBox", [this](MutiBtnMsgBox& chooser) {
        chooser._type = MsgBox::DIFFICULTY;
        chooser.setTitleText(Config::getText("STR_MODE_ENDLESS"));
        const char* const names[] = {"BtnEasy", "BtnMedium", "BtnHard"};
        const char* const texts[] = {"STR_DIFFCULTLY_1", "STR_DIFFCULTLY_2", "STR_DIFFCULTLY_3"};
        MutiBtnMsgBox* box = &chooser;
        for (int k = 0; k < 3; ++k) {
            // k is captured by value, so each button keeps its own difficulty, 0 for easy to 2 for
            // hard.
            chooser.addBtn(names[k], Config::getText(texts[k]), [this, box, k](engine::Widget*) {
                Callbacks::onMainSceneBtnLevelClick(k);
                // Closed before the push, since this menu stays on the stack and is shown again on
                // return.
                box->close(false);
                Config::gameMode = 0;
                getStage()->pushScene(GameScene::createScene(k));
            });
        }
    });
}
