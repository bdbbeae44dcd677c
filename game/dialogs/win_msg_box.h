#pragma once

#include <functional>

#include "board/game_result.h"
#include "dialogs/msg_box.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/sprite.h"

// The result dialog: an outcome banner above a panel with the time of the
// game, the best time, and either the wins and finished games of the
// difficulty (endless mode) or three stars rating the time (challenge mode),
// a red note beside the time after a new best, and a return and an again
// button. The game screen makes it once, fills it with setState after every
// game and sets the two callbacks.
class WinMsgBox : public MsgBox {
public:
    static engine::RefPtr<WinMsgBox> create() { return engine::createHelper<WinMsgBox>(); }

    // Run by the return button (the dialog stays open).
    std::function<void()> _returnCallback;
    // Run by the again button, which then closes the dialog.
    std::function<void()> _againCallback;

    // A 565 x 568 box: the 565 x 401 panel with 167 points of room above it
    // for the banner, no title strip. Type RESULT, callbacks empty.
    bool init() override;

    // Fills the dialog for a finished game; `time` and `best` in seconds,
    // `wins` and `totals` only shown in the endless mode (Config::gameMode 0).
    void setState(GameResult result, float time, float best, int wins, int totals, bool isNewRecord);

    // Star i (1 ... 3), made on first need with `create`; null for any other i
    // or when it does not exist and `create` is false.
    engine::Sprite* getStar(int i, bool create);
    void showStar(int i, bool lit);
    void hideStar(int i);
    void hideAllStar();
    // Stars 1 ... 3 shown, lit up to n (clamped to 0 ... 3).
    void showMutiStar(int n);

    // Re-places the buttons, the two columns, the note and the banner.
    void setBoxWidth(float width) override;
    // Enter first presses again (or next): the way on.
    engine::Node* getDefaultButton() override;

    engine::Button* getReturnButton() const { return _btnReturn; }
    engine::Button* getAgainButton() const { return _btnAgain; }
    engine::Node* getStatsNode() const { return _statsNode; }
    engine::Sprite* getResultSprite() const { return _resultSprite; }
    engine::Label* getNewLabel() const { return _lblNew; }

private:
    engine::Node* _statsNode = nullptr;
    engine::Node* _btnNode = nullptr;
    engine::Button* _btnReturn = nullptr;
    engine::Button* _btnAgain = nullptr;
    engine::Label* _lblTimeCaption = nullptr;
    engine::Label* _lblBestCaption = nullptr;
    engine::Label* _lblWinsCaption = nullptr;
    engine::Label* _lblTotalsCaption = nullptr;
    engine::Label* _lblTimeValue = nullptr;
    engine::Label* _lblBestValue = nullptr;
    engine::Label* _lblWinsValue = nullptr;
    engine::Label* _lblTotalsValue = nullptr;
    engine::Label* _lblNew = nullptr;
    engine::Sprite* _resultSprite = nullptr;
};
