#include "dialogs/config_msg_box.h"

#include "config/config.h"

namespace {

constexpr float kCaptionX = 170.0f;
constexpr float kSwitchX = 430.0f;
constexpr float kMusicRow = 0.6f;     // of the box height
constexpr float kEffectsRow = 0.28f;  // of the box height

void playClick() {
    Config::playEffect("sound/btn.mp3", false, 1.0f, 0.0f, 1.0f);
}

}  // namespace

bool ConfigMsgBox::init() {
    if (!MsgBox::init()) {
        return false;
    }
    _type = SETTING;
    initBox(engine::Size(567, 330), 0, 0);
    const float h = getBox()->getContentSize().height;

    _musicLabel = addCaption("LBL_BGM", h * kMusicRow);
    _effectsLabel = addCaption("LBL_EFFE", h * kEffectsRow);
    _musicSwitch = addSwitch(Config::gameSaveData.musicOn != 0, h * kMusicRow, onMusicChanged);
    _effectsSwitch = addSwitch(Config::gameSaveData.effectsOn != 0, h * kEffectsRow, onEffectsChanged);
    setTitleText(Config::getText("MB_TITLE_SETTING"));
    return true;
}

engine::Label* ConfigMsgBox::addCaption(const char* key, float y) {
    engine::RefPtr<engine::Label> label =
        engine::Label::createWithSystemFont(Config::getText(key), "", 36, engine::Size(),
                                            engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    label->setTextColor(engine::Color4B(38, 38, 38, 255));
    label->setPosition(kCaptionX, y);
    engine::Label* raw = label.get();
    getBox()->addChild(label);
    return raw;
}

SwitchBtn* ConfigMsgBox::addSwitch(bool on, float y, std::function<void(bool)> onChange) {
    engine::RefPtr<SwitchBtn> made = SwitchBtn::create();
    if (!made) {
        return nullptr;
    }
    made->setState(on, false);
    made->_callback = std::move(onChange);
    made->setPosition(kSwitchX, y);
    made->setScale(0.8f);
    SwitchBtn* raw = made.get();
    getBox()->addChild(made);
    return raw;
}

void ConfigMsgBox::open(bool animated) {
    if (_musicSwitch) {
        _musicSwitch->setState(Config::gameSaveData.musicOn != 0, false);
    }
    if (_effectsSwitch) {
        _effectsSwitch->setState(Config::gameSaveData.effectsOn != 0, false);
    }
    MsgBox::open(animated);
}

void ConfigMsgBox::close(bool) {
    MsgBox::close(true);
}

void ConfigMsgBox::setBoxWidth(float width) {
    MsgBox::setBoxWidth(width);
    for (SwitchBtn* row : {_musicSwitch, _effectsSwitch}) {
        if (row) {
            row->setPositionX(width * 0.75f);
        }
    }
}

std::vector<KeyFocus::Target> ConfigMsgBox::focusTargets() {
    std::vector<KeyFocus::Target> targets;
    for (SwitchBtn* each : {_musicSwitch, _effectsSwitch}) {
        if (each) {
            targets.push_back({each, [each] { each->setState(!each->getState(), true); }});
        }
    }
    return targets;
}

void ConfigMsgBox::onMusicChanged(bool on) {
    Config::gameSaveData.musicOn = on ? 1 : 0;
    Config::bGameSaveDirty = true;
    Config::saveData();
    if (on) {
        Config::playBackgroundMusic();
    } else {
        Config::stopBackgroundMusic();
    }
    playClick();
}

void ConfigMsgBox::onEffectsChanged(bool on) {
    Config::gameSaveData.effectsOn = on ? 1 : 0;
    Config::bGameSaveDirty = true;
    Config::saveData();
    playClick();
}
