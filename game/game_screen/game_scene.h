#pragma once

#include <cstdint>
#include <memory>

#include "board/game_result.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/panel.h"
#include "engine/scene.h"
#include "screen_base/base_scene.h"

class EmojiHead;
class GameZone;
class WinMsgBox;
class YesOrNoMsgBox;

// The play screen: a head bar (return button, level number in the challenge
// mode, clock, mines left, and the restart button carrying the face), the
// game zone, and a bottom bar with the dig / flag / question mode buttons.
// It starts a game when made, turns the zone's events into head-bar and face
// updates, records every finished game and saves it at once, shows the
// result dialog and runs what follows it: next level, the same game again,
// or back to the screen that pushed it. The back key and the return button
// ask first.
//
// Serves both modes (Config::gameMode): endless boards of gDifficulty, and
// challenge level gLevel. Main thread only.
class GameScene : public BaseScene {
public:
    // The last level a next button can reach (levels count from 0).
    static constexpr int kLastLevel = 998;

    // A new scene holding a new game screen. Challenge mode: `n` is the level
    // index, clamped into 0 ... 998, stored in gLevel. Endless mode: `n` is
    // the difficulty, clamped into 0 ... 2, stored in gDifficulty. When the
    // screen cannot be made the scene comes back empty.
    static engine::RefPtr<engine::Scene> createScene(int n);
    static engine::RefPtr<GameScene> create() { return engine::createHelper<GameScene>(); }

    GameScene();
    ~GameScene() override;

    // The base screen with exit kind EXIT_ASK_RETURN, the three bands, the
    // first game, and the return question made (its opening calls the
    // exit-question hook).
    bool init() override;

    void createHead();
    void createBottom();
    void createGameZone();
    // A new game of the current level or difficulty; the zone's hooks reset
    // the mine counter, the face and the mode buttons.
    void newGame();
    // Every mode button bright but the one of `mode` (1 flag, 2 question,
    // anything else dig), which shows its selected look.
    void setBottomBtnState(int mode);

    // The result dialog, "WinMsgBox", made on first use.
    WinMsgBox* getWinMsgBox();
    // The restart question, "RestartGameMsgBox", made on first use.
    YesOrNoMsgBox* getRestartGameMsgBox();

    GameZone* getZone() const { return _zone; }
    engine::Panel* getHead() const { return _head; }
    engine::Panel* getBottom() const { return _bottom; }
    engine::Button* getReturnBtn() const { return _returnBtn; }
    engine::Button* getRestartBtn() const { return _restartBtn; }
    engine::Button* getModeBtn(int mode) const;
    EmojiHead* getEmojiHead() const { return _emojiHead; }
    engine::Label* getClockLabel() const { return _lblClock; }
    engine::Label* getMineLabel() const { return _lblMine; }
    // Null in the endless mode.
    engine::Label* getLevelLabel() const { return _lblLevel; }
    // The centre panel of the head that holds the label groups.
    engine::Node* getHeadCentre() const { return _headCentre; }

private:
    class CountDownSound;

    // The board's keys while no dialog is open: the arrows move the cell
    // cursor, Space taps, F flags, + and - zoom, 0 fits the board; Tab moves
    // the focus over the bars' buttons instead.
    void onKeyPressed(engine::KeyCode key) override;
    // Enter with the cell cursor shown chords there.
    void onReturnReleased() override;
    void onPointerUsed() override;

    // The zone's hooks.
    void onTimerTick(double seconds);
    void onGameOver(GameResult result);
    // After the end animation, or a touch on the board once the game is over.
    void showResult();

    GameZone* _zone = nullptr;
    engine::Panel* _head = nullptr;
    bool _headIsOpaque = false;
    engine::Panel* _bottom = nullptr;
    engine::Button* _returnBtn = nullptr;
    engine::Button* _restartBtn = nullptr;
    engine::Button* _digBtn = nullptr;
    engine::Button* _flagBtn = nullptr;
    engine::Button* _questionBtn = nullptr;
    EmojiHead* _emojiHead = nullptr;
    engine::Label* _lblClock = nullptr;
    engine::Label* _lblMine = nullptr;
    engine::Label* _lblLevel = nullptr;
    engine::Node* _headCentre = nullptr;

    // The last finished game.
    GameResult _lastResult = WIN;
    float _lastTime = 0;  // seconds used
    float _lastBest = 0;  // best time before it
    bool _isNewRecord = false;
    bool _resultShown = false;  // the result dialog was shown for it
    std::unique_ptr<CountDownSound> _countDownSound;
};
