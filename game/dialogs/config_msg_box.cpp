/*
 * Builds the settings dialog with four rows, each a caption and a switch, and keeps the switches
 * in step with the stored settings. Two rows write to `Config::gameSaveData` and two to
 * `Config::playSettings`; each record has its own dirty flag, which a handler sets before it calls
 * `Config::saveData`. The switches hold no setting of their own: `init` and `open` copy the stored
 * values into them, and a flip travels back through the static handlers.
 */
#include "dialogs/config_msg_box.h"

#include "config/config.h"

namespace {

constexpr float kCaptionX = 170.0f;
constexpr float kSwitchX = 430.0f;
// The rows lie below the box's top edge by these distances: the two sound
// rows where a box of 330 units had them (at 60 % and 28 % of its height),
// the board rows below them at the same spacing.
constexpr float kBoxHeight = 540.0f;
constexpr float kFirstRowDepth = 132.0f;
constexpr float kRowSpacing = 105.6f;

// Turns a row index, 0 at the top, into a y measured from the box's bottom edge. Row 0 gives 540 -
// 132 = 408, row 1 gives 302.4, row 2 gives 196.8 and row 3 gives 91.2.
float rowY(int row) {
    return kBoxHeight - kFirstRowDepth - kRowSpacing * float(row);
}

void playClick() {
    Config::playEffect("sound/btn.mp3", false, 1.0f, 0.0f, 1.0f);
}

// A board switch goes into its record, which is saved at once; it takes
// effect from the next deal.
void setBoardSwitch(uint8_t& value, bool on) {
    value = on ? 1 : 0;
    Config::bPlaySettingsDirty = true;
    Config::saveData();
    playClick();
}

}  // namespace

bool ConfigMsgBox::init() {
    if (!MsgBox::init()) {
        return false;
    }
    _type = SETTING;
    initBox(engine::Size(567, kBoxHeight), 0, 0);

    _musicLabel = addCaption("LBL_BGM", rowY(0));
    _effectsLabel = addCaption("LBL_EFFE", rowY(1));
    _safeFirstDigLabel = addCaption("LBL_SAFE_FIRST_DIG", rowY(2));
    _noGuessingLabel = addCaption("LBL_NO_GUESSING", rowY(3));
    _musicSwitch = addSwitch(Config::gameSaveData.musicOn != 0, rowY(0), onMusicChanged);
    _effectsSwitch = addSwitch(Config::gameSaveData.effectsOn != 0, rowY(1), onEffectsChanged);
    _safeFirstDigSwitch = addSwitch(Config::playSettings.safeFirstDig != 0, rowY(2), onSafeFirstDigChanged);
    _noGuessingSwitch = addSwitch(Config::playSettings.noGuessing != 0, rowY(3), onNoGuessingChanged);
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

// Returns null when the switch can't be created, so the code that uses the switch pointers tests
// them first. The raw pointer stays usable because the box, as the parent, keeps the switch alive.
SwitchBtn* ConfigMsgBox::addSwitch(bool on, float y, std::function<void(bool)> onChange) {
    engine::RefPtr<SwitchBtn> made = SwitchBtn::create();
    if (!made) {
        return nullptr;
    }
    // The state goes in before the callback is attached, so building the dialog can't trigger a
    // save or a click sound.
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
    if (_safeFirstDigSwitch) {
        _safeFirstDigSwitch->setState(Config::playSettings.safeFirstDig != 0, false);
    }
    if (_noGuessingSwitch) {
        _noGuessingSwitch->setState(Config::playSettings.noGuessing != 0, false);
    }
    MsgBox::open(animated);
}

void ConfigMsgBox::close(bool) {
    MsgBox::close(true);
}

// Also runs while the dialog opens, when an advertisement dictates the box width. The captions
// keep their x; a width of 600 puts the switches at 450.
void ConfigMsgBox::setBoxWidth(float width) {
    MsgBox::setBoxWidth(width);
    for (SwitchBtn* row : {_musicSwitch, _effectsSwitch, _safeFirstDigSwitch, _noGuessingSwitch}) {
        if (row) {
            row->setPositionX(width * 0.75f);
        }
    }
}

std::vector<KeyFocus::Target> ConfigMsgBox::focusTargets() {
    std::vector<KeyFocus::Target> targets;
    for (SwitchBtn* each : {_musicSwitch, _effectsSwitch, _safeFirstDigSwitch, _noGuessingSwitch}) {
        if (each) {
            // The flip passes true, unlike the refresh in `open`, so that the change handler runs.
            // The lambda copies the pointer and is valid only as long as the switch exists.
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

void ConfigMsgBox::onSafeFirstDigChanged(bool on) {
    setBoardSwitch(Config::playSettings.safeFirstDig, on);
}

void ConfigMsgBox::onNoGuessingChanged(bool on) {
    setBoardSwitch(Config::playSettings.noGuessing, on);
}
