#pragma once

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/events.h"
#include "engine/scene.h"
#include "screen_base/base_scene.h"

class MutiBtnMsgBox;
class RotateSprite;

// The title screen and main menu, the first screen of the program. It stays
// at the bottom of the screen stack; the level map and the game screen are
// pushed on top of it.
//
// While the atlases load it shows "Loading" with counting dots. The title (a
// garland along the top edge and seven letters that drop in one after
// another and swing like hanging signs, spun by a finger moving across them)
// comes as soon as its atlas is in. Once every atlas is in and at least
// 2.1 s have passed since the first menu was made, the three menu buttons
// fly in: challenge (pulsing), endless (opens the difficulty chooser) and
// settings. Clouds drift across the sky all the time. Every entry of the
// screen (the first and each return to it) drops the title and flies the
// buttons in again.
//
// The back key is ignored until the buttons exist; then the scene base asks
// the host (Callbacks::onAppExit). Positions use BaseScene::_vsize (W x H),
// y up from the layer's lower-left corner. Main thread only.
class MainScene : public BaseScene {
public:
    // Where the letters come to rest, in degrees clockwise.
    static constexpr float kTitleRestAngle = 16.8f;
    // The shortest time the loading text is shown, in seconds.
    static constexpr float kMinimumLoadingSeconds = 2.1f;

    // A new scene holding one new main menu.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<MainScene> create() { return engine::createHelper<MainScene>(); }

    // The scene base, then the whole menu when every atlas is in, else the
    // loading text and the waits for the atlases and the 2.1 s (see the top).
    bool init() override;
    // The scene base's entry, then the title drops and the buttons fly in.
    void onEnter() override;

    // The loading indicator at the centre (z -1): with `withText` non-zero the
    // localised "Loading" whose dots count 0 ... 3 every 0.5 s (key
    // "TextLoading"), else a turning spinner.
    engine::Node* addLoading(int withText);
    // Builds what needs the atlases: clouds, title, menu buttons; then the
    // back key works.
    void loadMain();

    // The garland, the seven letters and their touch listener; once.
    void createTitle();
    // Drops the letters from above the top edge, 0.2 s apart, tilted to 120
    // degrees; each swings to kTitleRestAngle as it lands. Once per entry.
    void setTitlePos();

    void createMenuBtns();
    // A 313 x 89 nine-slice menu button named and titled `title`.
    engine::RefPtr<engine::Button> createMenuBtn(const std::string& title,
                                                 engine::Widget::ClickHandler callback);
    // The buttons fly in from alternate sides, 0.1 s apart; the first pulses.
    void setMenuBtnsPos();

    // The easy / medium / hard chooser, "DiffcultChooseMsgBox", made on first use.
    MutiBtnMsgBox* getDiffcultChooseMsgBox();

    // The ground cloud rising into place and five drifting clouds; once.
    void createCloud();
    void createAFlowCloud();
    // One crossing of `cloud` from the left at a random height, depth, size
    // and speed; when it is over the cloud waits and crosses again.
    void cloudFlow(engine::Node* cloud);

    const std::vector<RotateSprite*>& getTitleLetters() const { return _titleLetters; }
    const std::vector<engine::Button*>& getMenuBtns() const { return _menuBtns; }
    engine::TouchListener* getTitleTouchListener() const { return _titleTouchListener; }
    // The loading indicator while it is shown, else null.
    engine::Node* getLoading() const { return _loading; }

    // Forgets what lives for the whole process (the end of the 2.1 s wait,
    // the dot count, the last letter sounded), as at program start. For tests.
    static void resetProcessState();

private:
    // "CE_TEXTURE_LOADED" while the menu is incomplete: the title as soon as
    // its atlas is in, the rest when every atlas is in and the wait is over.
    void onTextureLoaded();

    bool onTitleTouchBegan(engine::Touch* touch);
    void onTitleTouchMoved(engine::Touch* touch);
    // Every letter at rest swings back to kTitleRestAngle.
    void onTitleTouchEnded();

    std::vector<RotateSprite*> _titleLetters;
    engine::TouchListener* _titleTouchListener = nullptr;
    std::vector<engine::Button*> _menuBtns;
    bool _titleCreated = false;
    bool _cloudsCreated = false;
    bool _titlePlaced = false;

    engine::Node* _loading = nullptr;
    engine::CustomListener* _textureListener = nullptr;

    // For the whole process: the 2.1 s after the first menu made while
    // atlases were missing are over; the dots of the loading text (0 ... 3);
    // the letter that last sounded under a finger (-1: none).
    static bool _minimumWaitOver;
    static int _dotCount;
    static int _lastSoundedLetter;
};
