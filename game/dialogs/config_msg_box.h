#pragma once

#include "dialogs/msg_box.h"
#include "widgets/switch_btn.h"

// The settings dialog: background music, sound effects, and how endless
// boards are dealt (a safe first dig; no guessing, which implies it), each
// with an on/off switch. A change takes effect at once (the music stops or
// starts, the click sounds when effects are on; a board change from the next
// deal on), goes into its record, marks it dirty and hands it to the save
// worker at once. Every opening shows the stored switches.
class ConfigMsgBox : public MsgBox {
public:
    static engine::RefPtr<ConfigMsgBox> create() { return engine::createHelper<ConfigMsgBox>(); }

    // The standard 567 x 540 box titled "MB_TITLE_SETTING", the captions
    // "LBL_BGM", "LBL_EFFE", "LBL_SAFE_FIRST_DIG" and "LBL_NO_GUESSING" at
    // x 170 and their switches at x 430, in rows 105.6 apart from 132 below
    // the top.
    bool init() override;
    // Shows the stored switches without animating them or calling their
    // handlers, then opens.
    void open(bool animated) override;
    // Always closes with the flip-out, whatever `animated` says.
    void close(bool animated) override;
    // The base behaviour; the switches move to three quarters of `width`.
    void setBoxWidth(float width) override;
    // The switches, in order; pressing one flips it as a tap does.
    std::vector<KeyFocus::Target> focusTargets() override;

    SwitchBtn* getMusicSwitch() const { return _musicSwitch; }
    SwitchBtn* getEffectsSwitch() const { return _effectsSwitch; }
    engine::Label* getMusicLabel() const { return _musicLabel; }
    engine::Label* getEffectsLabel() const { return _effectsLabel; }
    SwitchBtn* getSafeFirstDigSwitch() const { return _safeFirstDigSwitch; }
    SwitchBtn* getNoGuessingSwitch() const { return _noGuessingSwitch; }
    engine::Label* getSafeFirstDigLabel() const { return _safeFirstDigLabel; }
    engine::Label* getNoGuessingLabel() const { return _noGuessingLabel; }

private:
    // A caption at (170, y) with the text of `key`.
    engine::Label* addCaption(const char* key, float y);
    // A switch at (430, y), scaled 0.8, showing `on`, calling `onChange`.
    SwitchBtn* addSwitch(bool on, float y, std::function<void(bool)> onChange);

    static void onMusicChanged(bool on);
    static void onEffectsChanged(bool on);
    static void onSafeFirstDigChanged(bool on);
    static void onNoGuessingChanged(bool on);

    SwitchBtn* _musicSwitch = nullptr;
    SwitchBtn* _effectsSwitch = nullptr;
    engine::Label* _musicLabel = nullptr;
    engine::Label* _effectsLabel = nullptr;
    SwitchBtn* _safeFirstDigSwitch = nullptr;
    SwitchBtn* _noGuessingSwitch = nullptr;
    engine::Label* _safeFirstDigLabel = nullptr;
    engine::Label* _noGuessingLabel = nullptr;
};
