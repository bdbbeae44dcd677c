#pragma once

#include "dialogs/msg_box.h"
#include "widgets/switch_btn.h"

// The settings dialog: background music and sound effects, each with an
// on/off switch. A change takes effect at once (the music stops or starts,
// the click sounds when effects are on), goes into the settings record,
// marks it dirty and hands it to the save worker at once. Every opening
// shows the stored switches.
class ConfigMsgBox : public MsgBox {
public:
    static engine::RefPtr<ConfigMsgBox> create() { return engine::createHelper<ConfigMsgBox>(); }

    // The standard 567 x 330 box titled "MB_TITLE_SETTING", the captions
    // "LBL_BGM" and "LBL_EFFE" at x 170 and the two switches at x 430, at
    // 60 % and 28 % of the box height.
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

private:
    // A caption at (170, y) with the text of `key`.
    engine::Label* addCaption(const char* key, float y);
    // A switch at (430, y), scaled 0.8, showing `on`, calling `onChange`.
    SwitchBtn* addSwitch(bool on, float y, std::function<void(bool)> onChange);

    static void onMusicChanged(bool on);
    static void onEffectsChanged(bool on);

    SwitchBtn* _musicSwitch = nullptr;
    SwitchBtn* _effectsSwitch = nullptr;
    engine::Label* _musicLabel = nullptr;
    engine::Label* _effectsLabel = nullptr;
};
