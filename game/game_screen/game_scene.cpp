/*
 * Builds the play screen from three bands and connects them through the zone's callbacks. init
 * makes the head and bottom bars before the zone, since the zone's hooks write to their labels,
 * face and buttons, and starts the first game last. A finished game runs through onGameOver, which
 * records it and keeps its figures in the _last... fields, and then showResult, which hands them
 * to the dialog. The dialog's again button leads back to newGame, which reads the global gLevel or
 * gDifficulty.
 */
#include "game_screen/game_scene.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "config/config.h"
#include "dialogs/win_msg_box.h"
#include "dialogs/yes_or_no_msg_box.h"
#include "engine/audio.h"
#include "engine/detached.h"
#include "engine/image_view.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "engine/texture.h"
#include "game_screen/emoji_head.h"
#include "host/callbacks.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "minefield/my_timer.h"
#include "screen_base/screen_dialog.h"
#include "ui/images.h"

namespace {

constexpr float kHeadHeight = 114;
constexpr float kBottomHeight = 112;
// The bars lie above the zone (10 against 1), so board content that reaches past the zone's edges
// is drawn beneath them.
constexpr int kBarZOrder = 10;
constexpr int kZoneZOrder = 1;
constexpr float kGroupSpacing = 12;
constexpr float kLabelSize = 36;
constexpr const char* kWinMsgBoxName = "WinMsgBox";
constexpr const char* kRestartMsgBoxName = "RestartGameMsgBox";

// Lays the children of `container` out in one row, `spacing` apart and
// before the first and after the last, scaled down (never up) so that the row
// is at most `limit` wide; the container takes the row's size (keeping at
// least its own height) and the children are centred on its height.
void layoutRow(engine::Node* container, float spacing, float limit) {
    float width = spacing;
    float height = container->getContentSize().height;
    for (const engine::RefPtr<engine::Node>& child : container->getChildren()) {
        width += spacing + child->getContentSize().width * child->getScaleX();
        height = std::max(height, child->getContentSize().height * child->getScaleY());
    }
    if (limit / width < 1) {
        const float f = limit / width;
        for (const engine::RefPtr<engine::Node>& child : container->getChildren()) {
            child->setScale(f);
        }
        width *= f;
        // The gaps shrink by the same factor as the children; otherwise the placed row would run
        // past the width just computed.
        spacing *= f;
    }
    container->setContentSize(engine::Size(width, height));
    float x = spacing;
    for (const engine::RefPtr<engine::Node>& child : container->getChildren()) {
        // Anchored at the left edge, a label whose text changes later keeps its start and grows or
        // shrinks to the right.
        child->setAnchorPoint(engine::Vec2(0, 0.5f));
        child->setPosition(x, height / 2);
        x += spacing + child->getContentSize().width * child->getScaleX();
    }
}

// The group holds the reference that keeps the label alive, so the returned raw pointer is good
// only as long as the label stays in the group.
engine::Label* addHeadLabel(engine::Node* group, const char* text) {
    engine::RefPtr<engine::Label> label = engine::Label::createWithSystemFont(text, "", kLabelSize);
    engine::Label* raw = label.get();
    group->addChild(label);
    return raw;
}

// A missing frame only leaves the icon out; layoutRow then works with the children that are there.
void addIcon(engine::Node* group, const char* frame) {
    if (engine::RefPtr<engine::Sprite> icon = engine::Sprite::createWithSpriteFrameName(frame)) {
        group->addChild(icon);
    }
}

}  // namespace

// The count-down beep, played away from the main thread (loading a sound can
// take a while) and stoppable from it: a stop that comes before the worker
// has its id makes the worker stop the beep itself.
class GameScene::CountDownSound {
public:
    // Each play gets a State of its own, shared with the worker. A late worker therefore still
    // finds the stopped flag of its own beep, not that of a newer one, and its State outlives this
    // object if need be.
    void play() {
        std::shared_ptr<State> state = std::make_shared<State>();
        // Ends the previous beep, so two never overlap. It must run before the lock below, because
        // stop takes the same non-recursive mutex.
        stop();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _state = state;
        }
        engine::runDetached([state] {
            // Played without holding the State's mutex, so a stop from the main thread does not
            // wait for the sound to load.
            const unsigned id =
                engine::Audio::shared().playEffect("sound/count_down.mp3", false, 1.0f, 0.0f, 1.0f);
            // From here the worker and stop exclude each other. Either stop came first and the
            // flag is seen here, or the id is stored first and stop finds it; in both orders the
            // beep is ended.
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->stopped) {
                engine::Audio::shared().stopEffect(id);
            } else {
                state->id = id;
            }
        });
    }
    void stop() {
        std::shared_ptr<State> state;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Moving the pointer out makes a second stop do nothing, and _mutex is released before
            // the State's mutex is taken, so the two are not held together.
            state = std::move(_state);
        }
        if (!state) {
            return;
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        state->stopped = true;
        // An id of 0 means that the worker has not stored one yet; the flag set above then leaves
        // the stopping to it.
        if (state->id != 0) {
            engine::Audio::shared().stopEffect(state->id);
        }
    }

private:
    struct State {
        std::mutex mutex;
        unsigned id = 0;  // the audio engine's id once the beep plays
        bool stopped = false;
    };
    std::mutex _mutex;
    std::shared_ptr<State> _state;
};

engine::RefPtr<engine::Scene> GameScene::createScene(int n) {
    // The global has to be set before create(), because init already starts the first game from
    // it. In challenge mode an n of 1200 becomes 998, shown as "No.999".
    if (Config::isChallengeGame()) {
        gLevel = std::clamp(n, 0, kLastLevel);
    } else {
        gDifficulty = std::clamp(n, 0, 2);
    }
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    if (engine::RefPtr<GameScene> screen = create()) {
        scene->addChild(screen);
    }
    return scene;
}

// Constructor and destructor are defined here because the header only declares CountDownSound, and
// the unique_ptr needs the complete type to delete it.
GameScene::GameScene() = default;
GameScene::~GameScene() = default;

bool GameScene::init() {
    if (!BaseScene::init()) {
        return false;
    }
    // Made before the first game starts, since onTimerTick and onGameOver use it without a null
    // check.
    _countDownSound = std::make_unique<CountDownSound>();
    _exitType = EXIT_ASK_RETURN;
    createHead();
    createBottom();
    createGameZone();
    newGame();
    Callbacks::onGameSceneEnter();
    if (YesOrNoMsgBox* question = getExitMsgBox()) {
        question->_openCallback = [] { Callbacks::onGameSceneExitMsgBoxOpen(); };
    }
    return true;
}

void GameScene::createHead() {
    const float w = _vsize.width;
    const float h = _vsize.height;
    engine::RefPtr<engine::Panel> head = engine::Panel::create();
    head->setTouchEnabled(true);
    head->setAnchorPoint(engine::Vec2(0.5f, 1));
    head->setPosition(w / 2, h);
    head->setContentSize(engine::Size(w, kHeadHeight));
    _head = head.get();
    addChild(head, kBarZOrder);

    if (engine::RefPtr<engine::Sprite> back =
            createTiledSprite("local/kelv1_head_back0_0.png", engine::Size(w, kHeadHeight))) {
        back->setPosition(w / 2, kHeadHeight / 2);
        _head->addChild(back);
        // createGameZone reads this flag to decide whether the backgrounds behind the bar can be
        // left undrawn, so the head has to be made first.
        _headIsOpaque = true;  // an opaque image over the whole bar
    }

    engine::RefPtr<engine::Button> back =
        createFrameButton("kelv1_btn_return0_0.png", "kelv1_btn_return1_0.png", "");
    back->setAnchorPoint(engine::Vec2(0, 0));
    back->setPosition(0, 0);
    back->setClickHandler([this](engine::Widget*) { exit(); });
    _returnBtn = back.get();
    _head->addChild(back);

    engine::RefPtr<engine::Button> restart =
        createFrameButton("kelv1_btn_right0_0.png", "kelv1_btn_right1_0.png", "");
    restart->setAnchorPoint(engine::Vec2(1, 0));
    restart->setPosition(w, 0);
    restart->setClickHandler([this](engine::Widget*) {
        if (YesOrNoMsgBox* question = getRestartGameMsgBox()) {
            question->open(true);
        }
    });
    _restartBtn = restart.get();
    _head->addChild(restart);

    engine::RefPtr<EmojiHead> face = EmojiHead::create();
    const engine::Size restartSize = _restartBtn->getContentSize();
    face->setPosition(restartSize.width / 2, restartSize.height / 2);
    _emojiHead = face.get();
    // As a child of the restart button the face moves with it, and its position is counted from
    // the button's lower left corner.
    _restartBtn->addChild(face);

    engine::RefPtr<engine::ImageView> centre =
        engine::ImageView::create("kelv1_head_back1_0.png", engine::TextureSource::Frame);
    if (!centre) {
        // Without the frame an empty image view takes its place, because the groups below need
        // _headCentre as their parent.
        centre = engine::ImageView::create();
    }
    centre->setScale9Enabled(true);
    centre->setCapInsets(engine::Rect(10, 10, 55, 14));
    // The width is provisional: layoutRow at the end of this method replaces it with the row's
    // width. The 75 remains as the least height of the panel.
    centre->setContentSize(engine::Size(475, 75));
    centre->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    centre->setPosition(w / 2, kHeadHeight / 2);
    _headCentre = centre.get();
    _head->addChild(centre);

    auto newGroup = [this] {
        engine::RefPtr<engine::Node> group = engine::Node::create();
        engine::Node* raw = group.get();
        _headCentre->addChild(group);
        return raw;
    };
    const bool challenge = Config::isChallengeGame();
    if (challenge) {
        engine::Node* group = newGroup();
        // The sample texts "No.999", "00:00" and "999" set the room each label gets. The rows are
        // laid out only here, so later texts have to fit into that room. The highest level index,
        // 998, gives exactly "No.999".
        _lblLevel = addHeadLabel(group, "No.999");
        layoutRow(group, kGroupSpacing, w / 2);
    }
    engine::Node* clock = newGroup();
    addIcon(clock, "kelv1_lbl_clock0_0.png");
    _lblClock = addHeadLabel(clock, "00:00");
    layoutRow(clock, kGroupSpacing, w / 2);
    engine::Node* mines = newGroup();
    addIcon(mines, "kelv1_lbl_mine0_0.png");
    _lblMine = addHeadLabel(mines, "999");
    layoutRow(mines, kGroupSpacing, w / 2);

    // What is left between the two buttons, less 20 points: with a bar of 720 and buttons of 150
    // each it is 400. The groups are laid out before this outer row because it reads their
    // finished sizes.
    const float limit = w - _returnBtn->getContentSize().width - _restartBtn->getContentSize().width - 20;
    layoutRow(_headCentre, challenge ? 5.0f : 50.0f, limit);
}

void GameScene::createBottom() {
    const float w = _vsize.width;
    engine::RefPtr<engine::Panel> bottom = engine::Panel::create();
    bottom->setTouchEnabled(true);
    bottom->setContentSize(engine::Size(w, kBottomHeight));
    bottom->setAnchorPoint(engine::Vec2(0.5f, 0));
    bottom->setPosition(w / 2, 0);
    _bottom = bottom.get();
    addChild(bottom, kBarZOrder);

    // The "1" image is also the pressed and the disabled (selected) look.
    struct ModeButton {
        const char* normal;
        const char* selected;
        engine::Vec2 anchor;
        float x;
        engine::Button** slot;
    };
    // The index in this table is the mode: it is cast to ClickMode on a press and read by
    // getModeBtn, so the order of the rows must match both.
    const ModeButton buttons[] = {
        {"kelv1_btn_dig0_0.png", "kelv1_btn_dig1_0.png", {0, 0}, 0, &_digBtn},
        {"kelv1_btn_flag0_0.png", "kelv1_btn_flag1_0.png", {0.5f, 0}, w / 2, &_flagBtn},
        {"kelv1_btn_question0_0.png", "kelv1_btn_question1_0.png", {1, 0}, w, &_questionBtn},
    };
    for (int mode = 0; mode < 3; ++mode) {
        const ModeButton& each = buttons[mode];
        engine::RefPtr<engine::Button> button = createFrameButton(each.normal, each.selected, each.selected);
        button->setAnchorPoint(each.anchor);
        button->setPosition(each.x, 0);
        // _zone is still null while this method runs; the handler reads it only at a press, after
        // createGameZone has set it.
        button->setClickHandler([this, mode](engine::Widget*) {
            _zone->setClickMode(static_cast<ClickMode>(mode));
            setBottomBtnState(mode);
        });
        *each.slot = button.get();
        _bottom->addChild(button);
    }
}

void GameScene::createGameZone() {
    engine::RefPtr<GameZone> zone = GameZone::create();
    // The zone fills exactly the space between the two bars, starting at the top of the bottom
    // bar.
    zone->setContentSize(engine::Size(_vsize.width, _vsize.height - kHeadHeight - kBottomHeight));
    zone->setAnchorPoint(engine::Vec2(0, 0));
    zone->setPosition(0, kBottomHeight);
    _zone = zone.get();
    addChild(zone, kZoneZOrder);
    if (_headIsOpaque) {
        // The zone's solid background and the head bar above it hide the
        // screen's backgrounds from the bottom bar up.
        showBackgroundOnlyBelow(kBottomHeight);
    }

    // The hooks are set before init calls newGame, so the first game already updates the counter,
    // the face and the mode buttons through them.
    _zone->onMineCountChange = [this](int n) { _lblMine->setString(std::to_string(n)); };
    _zone->onCellPress = [this] { _emojiHead->setMode(EmojiHead::SURPRISED); };
    _zone->onCellRelease = [this] { _emojiHead->setMode(EmojiHead::SMILE); };
    _zone->onNewGame = [this] {
        _emojiHead->setMode(EmojiHead::SMILE);
        setBottomBtnState(0);
    };
    _zone->onTimerTick = [this](double seconds) { onTimerTick(seconds); };
    _zone->onGameOver = [this](GameResult result) { onGameOver(result); };
    // The end of the animation and a touch on the finished board both lead to showResult, in
    // either order and possibly more than once; _resultShown tells the first call from the later
    // ones.
    _zone->onOverAnimationEnd = [this] { showResult(); };
    _zone->onTouchAfterOver = [this] { showResult(); };
    _zone->isBoardCovered = [this] { return hasOpenMsgBox(); };

    // The centre of the face in world coordinates. It depends on where the head, the button and
    // the face have been placed, so it is taken after createHead.
    const engine::Size face = _emojiHead->getContentSize();
    _zone->setFlagMoveStartPos(
        _emojiHead->convertToWorldSpace(engine::Vec2(face.width / 2, face.height / 2)));
}

void GameScene::newGame() {
    if (Config::isChallengeGame()) {
        // The label exists only if the head was built in challenge mode.
        if (_lblLevel) {
            char text[24];
            std::snprintf(text, sizeof text, "No.%u", static_cast<unsigned>(gLevel + 1));
            _lblLevel->setString(text);
        }
        _zone->newGame();
        return;
    }
    switch (gDifficulty) {
        case 0:
            _zone->newGame(9, 9, 10);
            break;
        case 1:
            _zone->newGame(16, 16, 40);
            break;
        // Takes difficulty 2 and also any value outside the range, so some board is always
        // started.
        default:
            _zone->newGame(22, 22, 100);
            break;
    }
}

void GameScene::setBottomBtnState(int mode) {
    // All three are made bright first, so the previously selected button need not be known and
    // exactly one ends up with the selected look.
    _digBtn->setBright(true);
    _flagBtn->setBright(true);
    _questionBtn->setBright(true);
    getModeBtn(mode)->setBright(false);
}

engine::Button* GameScene::getModeBtn(int mode) const {
    return mode == 1 ? _flagBtn : mode == 2 ? _questionBtn : _digBtn;
}

void GameScene::onKeyPressed(engine::KeyCode key) {
    GameSheet* sheet = _zone->getSheet();
    // An open dialog or a missing sheet leaves every key to the base screen. Tab goes there too,
    // but first hides the cell cursor, so the cursor and the button focus are not shown together.
    if (hasOpenMsgBox() || !sheet || key == engine::KeyCode::Tab) {
        if (key == engine::KeyCode::Tab && sheet) {
            sheet->hideCursor();
        }
        BaseScene::onKeyPressed(key);
        return;
    }
    switch (key) {
        case engine::KeyCode::Left:
            sheet->moveCursor(-1, 0);
            break;
        case engine::KeyCode::Right:
            sheet->moveCursor(1, 0);
            break;
        case engine::KeyCode::Up:
            // Rows count upwards, so Up adds one to the row.
            sheet->moveCursor(0, 1);
            break;
        case engine::KeyCode::Down:
            sheet->moveCursor(0, -1);
            break;
        case engine::KeyCode::Space:
            sheet->cursorTap();
            break;
        case engine::KeyCode::F:
            sheet->cursorFlag();
            break;
        case engine::KeyCode::Plus:
            sheet->zoomByKey(1);
            break;
        case engine::KeyCode::Minus:
            sheet->zoomByKey(-1);
            break;
        case engine::KeyCode::Num0:
            sheet->zoomToFit();
            break;
        default:
            // Other keys end here: they do not reach the base screen, and the focus mark stays as
            // it is.
            return;
    }
    // The counterpart of the Tab case: a key for the board takes the focus mark off the buttons.
    _screenFocus.hide();
}

void GameScene::onReturnReleased() {
    GameSheet* sheet = _zone->getSheet();
    // Without a visible cursor Enter belongs to the base screen, as it does while a dialog is
    // open.
    if (!hasOpenMsgBox() && sheet && sheet->isCursorShown()) {
        sheet->cursorChord();
        return;
    }
    BaseScene::onReturnReleased();
}

// Once the pointer is used the cell cursor goes away, and with it Enter's chord.
void GameScene::onPointerUsed() {
    if (GameSheet* sheet = _zone->getSheet()) {
        sheet->hideCursor();
    }
}

void GameScene::onTimerTick(double seconds) {
    _lblClock->setString(MyTimer::format(seconds));
    // The window is one second wide with both ends left out, so ticks a second apart hit it at
    // most once: 5.3 starts the beep, 6.3 and 4.3 do not.
    if (Config::isChallengeGame() && seconds > 4.5 && seconds < 5.5 && Config::gameSaveData.effectsOn) {
        _countDownSound->play();
    }
}

void GameScene::onGameOver(GameResult result) {
    if (Config::gameSaveData.effectsOn) {
        _countDownSound->stop();
    }
    _lastResult = result;
    // Makes the next showResult fill the dialog anew instead of reopening it with the figures of
    // the game before.
    _resultShown = false;
    _lastTime = static_cast<float>(_zone->getSecond());
    // The clock shows the zone's own reading; _lastTime is replaced below by the record's
    // timeUsed, which is what the dialog gets.
    _lblClock->setString(MyTimer::format(_lastTime));
    const bool won = result == WIN;

    Config::GameRecord record;
    if (Config::isChallengeGame()) {
        record = Config::recordChallengeGame(won, _lastTime);
    } else {
        record = Config::recordEndlessGame(won, _lastTime);
    }
    // Saved now, not when the screen is left: Next and Again start the next
    // game on this screen, and the program may end before it is left.
    Config::saveData();
    _lastTime = record.timeUsed;
    // The best time from before this game, so a new best can be shown beside the one it beat.
    _lastBest = record.previousBest;
    _isNewRecord = won && record.newBest;
    _emojiHead->setMode(won ? EmojiHead::SUNGLASSES : EmojiHead::CRY);
    Callbacks::onGameSceneGameOverBeforeAnimation();
}

void GameScene::showResult() {
    WinMsgBox* result = getWinMsgBox();
    if (!result) {
        return;
    }
    // The result was already presented, so a further touch only brings back a closed dialog,
    // without a second sound or hook call.
    if (_resultShown) {
        if (result->isClosed()) {
            result->open(true);
        }
        return;
    }
    // A restart or return question may still be open when the game ends; it is closed so that the
    // result does not share the screen with it.
    for (MsgBox* dialog : _msgBoxList) {
        if (!dialog->isClosed()) {
            dialog->close(true);
        }
    }
    // The value indexes the wins and games arrays, and this runs in challenge mode too, where
    // createScene does not set gDifficulty.
    const int difficulty = std::clamp(gDifficulty, 0, 2);
    const bool won = _lastResult == WIN;
    result->setState(_lastResult, _lastTime, _lastBest, Config::gameSaveData.wins[difficulty],
                     Config::gameSaveData.games[difficulty], _isNewRecord);
    if (Config::isChallengeGame()) {
        // After the last level the next button replays it: there is no level after it.
        const bool next = won && gLevel < kLastLevel;
        result->getAgainButton()->setTitleText(Config::getText(next ? "STR_NEXT" : "STR_AGAIN"));
        // Set anew for each result, since `next` is captured by value. After a win at gLevel 4 the
        // button makes it 5 and the label reads "No.6"; after a loss gLevel stays and the same
        // level starts again.
        result->_againCallback = [this, next] {
            if (Config::isChallengeGame() && next) {
                ++gLevel;
            }
            newGame();
        };
    }
    result->open(true);
    _resultShown = true;
    Config::playEffect(won ? "sound/win.mp3" : "sound/lose.mp3", false, 1.0f, 0.0f, 1.0f);
    Callbacks::onGameSceneGameOverAfterAnimation();
}

WinMsgBox* GameScene::getWinMsgBox() {
    // The lambda sets the dialog up when it is made. Its again callback stays in use in endless
    // mode, while showResult replaces it for each challenge result.
    return findOrAddMsgBox<WinMsgBox>(*this, kWinMsgBoxName, [this](WinMsgBox& dialog) {
        dialog._returnCallback = [this] { getStage()->popScene(); };
        dialog._againCallback = [this] { newGame(); };
    });
}

YesOrNoMsgBox* GameScene::getRestartGameMsgBox() {
    return findOrAddMsgBox<YesOrNoMsgBox>(*this, kRestartMsgBoxName, [this](YesOrNoMsgBox& dialog) {
        dialog._type = MsgBox::RESTART;
        dialog.setText(Config::getText("STR_QUERY_RESTART"));
        dialog.setTitleText(Config::getText("MB_TITLE_RESTART"));
        dialog._openCallback = [] { Callbacks::onGameSceneRestartGameMsgBoxOpen(); };
        // The no callback is left empty, so no merely closes the question and the running game
        // goes on.
        dialog._yesCallback = [this] { newGame(); };
    });
}
