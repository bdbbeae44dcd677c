// The main menu as a player meets it: loading with the atlases arriving early,
// late or before the menu exists; the title dropping and the finger spinning
// its letters; the buttons flying in, again on every return; the difficulty
// chooser; the back key; the clouds.

#include "screens/main_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dialogs/config_msg_box.h"
#include "dialogs/muti_btn_msg_box.h"
#include "dialogs/yes_or_no_msg_box.h"
#include "engine/detached.h"
#include "engine/frame_cache.h"
#include "engine/host_bridge.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "game_screen/game_scene.h"
#include "gated_decoder.h"
#include "host/callbacks.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "support/recording_host.h"
#include "support/screens_fixture.h"
#include "widgets/rotate_sprite.h"

namespace {

// These sizes restate the menu's geometry by hand, so the expected positions are worked out apart
// from the menu's own code. 1180 plus 100 gives back the 1280 design height, and 16.8 is the angle
// in degrees at which a letter hangs at rest.
constexpr float kW = 720;
constexpr float kH = 1180;    // the 1280-high design area less the bottom 100
constexpr float kLift = 100;  // the layer's height above the screen's bottom
constexpr float kRest = 16.8f;

// Where letter i of seven is centred across the screen.
float letterX(int i) {
    // Seven equal columns lie between two side margins of about 7.94, each some 100.59 wide.
    // Letter 0 is centred near 58.2, letter 3 at 360, the middle of the screen, and letter 6 near
    // 661.8.
    return 7.941009f + (kW - 15.882018f) / 7 * (float(i) + 0.5f);
}
// Screen point of a letter's nail once it has landed.
engine::Vec2 nail(int i) {
    // Fingers are given in screen coordinates and node positions in layer coordinates, hence the
    // added lift: a landed letter has y 885 in the layer and 985 on the screen.
    return {letterX(i), 0.75f * kH + kLift};
}

// Fixture for all the menu tests. The gate decides when atlases finish decoding, so a test can
// place their arrival before, during or after the life of the loading text. The helpers work on
// the `menu` set by runMenu(), which must therefore run first.
class MainMenu : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so its failure has
        // to be checked here before the rest of the set-up relies on it.
        if (HasFatalFailure()) {
            return;
        }
        useSharedCaches();
        // The gate goes in before a test requests any atlas, otherwise a decode could finish
        // before the test wants it.
        gate = GatedDecoder::install();
        MainScene::resetProcessState();
    }
    void TearDown() override {
        // The gate is null when SetUp gave up early. Otherwise it is opened first, so that no
        // decode a test left held is still waiting at it during the rest of the teardown.
        if (gate) {
            gate->open();
        }
        engine::waitForDetached(std::chrono::seconds(5));
        // The game mode is static and some tests change it, so it is put back for the next one.
        Config::gameMode = 0;
        ScreensTest::TearDown();
    }

    // Starts loading the atlases as the launch does, then runs a new menu.
    MainScene* start() {
        // With the gate still shut, the requested decodes stay held, so the menu is created with
        // no atlas in and has to show its loading state.
        Config::loadAllTexture();
        return runMenu();
    }
    MainScene* runMenu() {
        engine::Scene* scene = harness.runScene(MainScene::createScene());
        // The menu is the first child of the scene that createScene() returns. The pointer is not
        // owning; the scene keeps the menu alive.
        menu = dynamic_cast<MainScene*>(scene->getChildren().front().get());
        return menu;
    }
    // A menu made once every atlas is in, with its title landed and at rest.
    MainScene* startReady() {
        Config::loadAllTexture();
        loadEverything();
        runMenu();
        // Twelve seconds cover the drop of the last letter, which lands after 1.4 s, and the long
        // swing until every letter is still.
        harness.advance(12);
        return menu;
    }
    // Every atlas finishes decoding; their completions run in the next frame.
    void loadEverything() {
        gate->open();
        // This blocks the test until the loader is done, so the single frame stepped afterwards
        // finds all completions waiting.
        engine::TextureCache::shared().waitForLoader();
        harness.step();
    }
    // Only the first atlas (the title's) finishes.
    void loadTitleAtlas() {
        gate->allow(1);
        // A second decode reaching the gate is the sign to go on, with one decode let through and
        // the next one held. A failed assertion here leaves only this helper, so callers check the
        // result for themselves.
        ASSERT_TRUE(gate->waitForArrivals(2));
        harness.step();
    }
    // The buttons are built only when the menu completes, so their presence serves as the sign of
    // completion.
    bool complete() const { return !menu->getMenuBtns().empty(); }

    // Counts the effects whose path contains `part`. Nothing here clears the record, so the result
    // is a running total for the test. Detached work is waited for first, so that an effect still
    // under way is not missed.
    int sounds(const std::string& part) {
        engine::waitForDetached(std::chrono::seconds(5));
        int count = 0;
        for (const std::string& path : audio->effectsPlayed()) {
            count += path.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }
    std::vector<float> rotations() const {
        std::vector<float> out;
        for (const RotateSprite* letter : menu->getTitleLetters()) {
            out.push_back(letter->getRotation());
        }
        return out;
    }

    std::shared_ptr<GatedDecoder> gate;
    MainScene* menu = nullptr;
};

// ---- Loading --------------------------------------------------------------------------------

TEST_F(MainMenu, WithEveryAtlasInAtCreationTheMenuIsCompleteAtOnce) {
    Config::loadAllTexture();
    loadEverything();
    runMenu();

    EXPECT_EQ(menu->getLoading(), nullptr);
    // The wait is for a menu that still has atlases to come; one created with everything in must
    // not leave its timer running.
    EXPECT_FALSE(menu->isScheduled("DelayShowMainScene"));
    ASSERT_EQ(menu->getMenuBtns().size(), 3u);
    EXPECT_EQ(menu->getMenuBtns()[0]->getName(), "Challenge");
    EXPECT_EQ(menu->getMenuBtns()[1]->getName(), "Endless");
    EXPECT_EQ(menu->getMenuBtns()[2]->getTitleLabel()->getString(), "Setting");
    EXPECT_EQ(menu->getTitleLetters().size(), 7u);
}

TEST_F(MainMenu, LoadingShowsTheTextWithCountingDotsAndNoTitleYet) {
    start();
    auto* label = dynamic_cast<engine::Label*>(menu->getLoading());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLocalZOrder(), -1);
    // The three trailing spaces hold the place of the dots while the text is measured. The x
    // position is then its left edge, so the word stays still as dots are added.
    EXPECT_EQ(label->getString(), "Loading   ");
    // Centred with room for the three dots.
    EXPECT_FLOAT_EQ(label->getPositionX() + label->getContentSize().width / 2, kW / 2);
    EXPECT_FLOAT_EQ(label->getPositionY(), kH / 2);

    // The text changes every half second. The fourth change goes back to the bare word, now
    // without the spaces.
    for (const char* expected : {"Loading.", "Loading..", "Loading...", "Loading"}) {
        harness.advance(0.5);
        EXPECT_EQ(label->getString(), expected);
    }
    EXPECT_TRUE(menu->getTitleLetters().empty());
    EXPECT_FALSE(complete());
}

TEST_F(MainMenu, TheTitleComesWithItsAtlasAloneAndIsBuiltOnce) {
    start();
    loadTitleAtlas();

    ASSERT_EQ(menu->getTitleLetters().size(), 7u);
    EXPECT_NE(menu->getLoading(), nullptr);
    EXPECT_FALSE(complete());
    // Dropping already: the last letter waits above the top edge, tilted.
    EXPECT_FLOAT_EQ(menu->getTitleLetters()[6]->getPositionY(), kH + 80);
    EXPECT_FLOAT_EQ(menu->getTitleLetters()[6]->getRotation(), 120);

    // The title began at the first atlas. By the checks below about 2.2 s have passed, just beyond
    // the 2.1 s at which the menu can complete at the earliest.
    harness.advance(1);
    loadEverything();
    harness.advance(1.2);

    ASSERT_TRUE(complete());
    EXPECT_EQ(menu->getLoading(), nullptr);
    // The whole tree is searched, not just getTitleLetters(), so a second title left behind in the
    // scene would be counted too.
    EXPECT_EQ(harness.findAll<RotateSprite>().size(), 7u);
    // Sprites cut from one cached frame share its pointer, so comparing pointers counts the copies
    // of this part of the title.
    const engine::SpriteFrame* flag =
        engine::FrameCache::shared().getSpriteFrameByName("kelv1_main_flag0_0.png");
    int flags = 0;
    for (const engine::Sprite* sprite : harness.findAll<engine::Sprite>()) {
        flags += sprite->getSpriteFrame() == flag ? 1 : 0;
    }
    EXPECT_EQ(flags, 1);
    // The title was not dropped a second time when the menu completed.
    EXPECT_LT(menu->getTitleLetters()[6]->getPositionY(), kH);
}

// When the atlases are all in, and when the menu completes.
struct Completion {
    double atlasesAt;
    double completesAt;
};

class MenuCompletion : public MainMenu, public testing::WithParamInterface<Completion> {};

TEST_P(MenuCompletion, OnWhicheverComesLastTheLastAtlasOrTheEndOfTheWait) {
    const Completion c = GetParam();
    start();
    harness.advance(c.atlasesAt);
    loadEverything();
    // loadEverything() steps one frame itself, which has to be counted.
    double seconds = c.atlasesAt + harness.frameInterval();
    // The limit of 10 s turns a menu that never completes into a failed assertion instead of an
    // endless loop.
    while (!complete() && seconds < 10) {
        harness.step();
        seconds += harness.frameInterval();
    }
    ASSERT_TRUE(complete());
    // Time is measured in whole frames. With atlases at 3.0 s the menu completes in the frame
    // loadEverything() steps, so the count reads one frame over 3.0, inside the tolerance of one
    // and a half.
    EXPECT_NEAR(seconds, c.completesAt, 1.5 * harness.frameInterval());
    EXPECT_EQ(menu->getLoading(), nullptr);
    EXPECT_EQ(menu->getMenuBtns().size(), 3u);
    EXPECT_EQ(menu->getTitleLetters().size(), 7u);

    // Later announcements change nothing.
    harness.stage().getEventDispatcher().dispatchCustomEvent("CE_TEXTURE_LOADED");
    harness.advance(3);
    EXPECT_EQ(menu->getMenuBtns().size(), 3u);
    EXPECT_EQ(harness.findAll<engine::Button>().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(MainMenu, MenuCompletion,
                         testing::Values(Completion{0.5, 2.1},    // atlases first: the wait decides
                                         Completion{3.0, 3.0}));  // the wait first: the last atlas decides

TEST_F(MainMenu, TheBackKeyWaitsForTheMenuThenClosesTheChooserAndNeverEndsTheProgram) {
    start();
    loadEverything();
    MutiBtnMsgBox* chooser = menu->getDiffcultChooseMsgBox();
    chooser->open(false);
    harness.key(engine::KeyCode::Back);
    EXPECT_FALSE(chooser->isClosed());  // ignored until the menu is complete

    // The atlases came in at once, so only the 2.1 s wait held the menu back, and 2.2 s takes it
    // past that.
    harness.advance(2.2);
    ASSERT_TRUE(complete());
    harness.key(engine::KeyCode::Back);
    harness.advance(1);
    EXPECT_TRUE(chooser->isClosed());

    // No dialog open: the host is asked and answers no.
    harness.key(engine::KeyCode::Back);
    harness.step();
    EXPECT_FALSE(harness.stage().hasEnded());
}

// ---- Title ----------------------------------------------------------------------------------

TEST_F(MainMenu, TheLettersDropOneAfterAnotherAndSettleHangingAt16_8) {
    Config::loadAllTexture();
    loadEverything();
    runMenu();
    const std::vector<RotateSprite*>& letters = menu->getTitleLetters();
    ASSERT_EQ(letters.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(letters[size_t(i)]->getPositionX(), letterX(i));
        EXPECT_FLOAT_EQ(letters[size_t(i)]->getPositionY(), kH + 80);
    }
    // The letters can't be spun while the first are still falling in; the listener is switched on
    // by the time the second has landed.
    EXPECT_FALSE(menu->getTitleTouchListener()->isEnabled());

    // Letter i lands 0.2 (i + 1) s after the entry and starts swinging.
    harness.advance(0.45);
    EXPECT_TRUE(menu->getTitleTouchListener()->isEnabled());
    EXPECT_FLOAT_EQ(letters[1]->getPositionY(), 0.75f * kH);
    EXPECT_TRUE(letters[1]->isRotating());
    EXPECT_GT(letters[2]->getPositionY(), 0.75f * kH);
    EXPECT_FLOAT_EQ(letters[6]->getPositionY(), kH + 80);

    harness.advance(12);
    EXPECT_EQ(rotations(), std::vector<float>(7, kRest));
    for (const RotateSprite* letter : letters) {
        EXPECT_FALSE(letter->isRotating());
    }
}

TEST_F(MainMenu, ATouchOutsideTheBandOfTheLettersIsNotClaimedAndSpinsNothing) {
    startReady();
    const float halfBand = menu->getTitleLetters()[0]->getContentSize().height / 2;
    // One height lies two units below the band and the other two above it, so both edges are
    // tested.
    for (const float y : {nail(0).y - halfBand - 2, nail(0).y + halfBand + 2}) {
        harness.fingerDown(0, engine::Vec2(2, y));
        // The moves pass through every nail on purpose: what counts is where the touch began, so
        // even a finger crossing the letters must not turn them.
        for (int i = 0; i < 7; ++i) {
            harness.fingerMove(0, nail(i));
        }
        harness.fingerUp(0, nail(6));
    }
    EXPECT_EQ(rotations(), std::vector<float>(7, kRest));
    EXPECT_EQ(sounds("btn1.mp3"), 0);
}

TEST_F(MainMenu, AFingerMovingAcrossTheLettersSoundsOncePerLetterEntered) {
    startReady();
    harness.fingerDown(0, engine::Vec2(2, nail(0).y));  // in the band, left of every letter
    for (int i = 0; i < 7; ++i) {
        harness.fingerMove(0, nail(i));
    }
    EXPECT_EQ(sounds("btn1.mp3"), 7);
    // The way back starts at letter 5 because the finger is still on letter 6, which gives six new
    // entries and a total of 13.
    for (int i = 5; i >= 0; --i) {  // and back
        harness.fingerMove(0, nail(i));
    }
    EXPECT_EQ(sounds("btn1.mp3"), 13);

    // Staying on one letter sounds once, while every move turns it.
    const float before = menu->getTitleLetters()[0]->getRotation();
    // The x offset alternates between 0 and 1, so the finger keeps moving without leaving the
    // letter.
    for (int k = 0; k < 4; ++k) {
        harness.fingerMove(0, nail(0) + engine::Vec2(float(k % 2), 0));
    }
    EXPECT_EQ(sounds("btn1.mp3"), 13);
    EXPECT_NE(menu->getTitleLetters()[0]->getRotation(), before);

    // Off every letter and back onto the same one: entered again.
    harness.fingerMove(0, nail(0) - engine::Vec2(0, 120));
    harness.fingerMove(0, nail(0));
    EXPECT_EQ(sounds("btn1.mp3"), 14);
    harness.fingerUp(0, nail(0));
}

TEST_F(MainMenu, ALetterSpunFarSwingsBackAndShowsExactly16_8) {
    startReady();
    RotateSprite* letter = menu->getTitleLetters()[3];
    RotateSprite* neighbour = menu->getTitleLetters()[4];
    harness.fingerDown(0, nail(3));
    // 16.8 is not above 20, so each move turns it back by 20 degrees.
    for (int k = 0; k < 30; ++k) {
        harness.fingerMove(0, nail(3) + engine::Vec2(float(k % 2), 0));
    }
    // Thirty moves of 20 degrees give 16.8 - 600 = -583.2, which is still within two turns and so
    // is not wrapped.
    EXPECT_FLOAT_EQ(letter->getRotation(), kRest - 600);
    // Beyond two turns the angle comes back by two turns.
    for (int k = 0; k < 7; ++k) {
        harness.fingerMove(0, nail(3) + engine::Vec2(float(k % 2), 0));
    }
    // After 36 moves the angle is -703.2. The 37th takes it to -723.2, past -720, and adding 720
    // leaves -3.2.
    EXPECT_NEAR(letter->getRotation(), kRest - 740 + 720, 1e-3);
    // A letter under the finger is turned only by moves; it starts to swing when the finger is
    // lifted.
    EXPECT_FALSE(letter->isRotating());
    EXPECT_EQ(neighbour->getRotation(), kRest);

    harness.fingerUp(0, nail(3));
    EXPECT_TRUE(letter->isRotating());
    harness.advance(15);
    EXPECT_FALSE(letter->isRotating());
    // The comparison is exact because the swing has to end on the rest angle itself, with no
    // rounding left over from the turns.
    EXPECT_EQ(letter->getRotation(), kRest);
}

// ---- Buttons and chooser --------------------------------------------------------------------

TEST_F(MainMenu, TheButtonsFlyInFromAlternateSidesAndTheChallengeButtonPulses) {
    Config::loadAllTexture();
    loadEverything();
    runMenu();
    const std::vector<engine::Button*>& buttons = menu->getMenuBtns();
    ASSERT_EQ(buttons.size(), 3u);
    // Buttons are 313 wide, so a centre at -156.5 or 876.5 puts one just outside the left or right
    // edge.
    const float half = 313.0f / 2;
    EXPECT_FLOAT_EQ(buttons[0]->getPositionX(), -half);
    EXPECT_FLOAT_EQ(buttons[1]->getPositionX(), kW + half);
    EXPECT_FLOAT_EQ(buttons[2]->getPositionX(), -half);

    harness.advance(1.3);
    // From top to bottom the buttons come to rest at 590, 442.5 and 295 in layer coordinates.
    const float targets[] = {kH / 2, kH * 3 / 8, kH / 4};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->getPosition(), engine::Vec2(kW / 2, targets[i])) << i;
        EXPECT_EQ(buttons[i]->getContentSize(), engine::Size(313, 89));
    }
    EXPECT_GT(buttons[0]->getScale(), 1.05f);
    EXPECT_EQ(buttons[1]->getScale(), 1.0f);
}

TEST_F(MainMenu, ComingBackDropsTheTitleAndFliesTheButtonsInAgainWithOnePulse) {
    startReady();
    // A second round is needed to catch effects that pile up: a pulse added on each return without
    // stopping the old one would show as an extra running action.
    for (int round = 0; round < 2; ++round) {
        harness.runScene(BaseScene::createScene());
        // Popping the other scene makes the same menu object enter again, which restarts the title
        // and the buttons without building new ones.
        harness.stage().popScene();
        harness.step();

        EXPECT_FLOAT_EQ(menu->getTitleLetters()[6]->getPositionY(), kH + 80);
        EXPECT_FLOAT_EQ(menu->getTitleLetters()[6]->getRotation(), 120);
        EXPECT_LT(menu->getMenuBtns()[0]->getPositionX(), 0);
        // The fly-in and one pulse.
        EXPECT_EQ(menu->getMenuBtns()[0]->getNumberOfRunningActions(), 2u);
        harness.advance(12);
        EXPECT_EQ(rotations(), std::vector<float>(7, kRest));
    }
}

TEST_F(MainMenu, EachDifficultyOfTheChooserStartsItsEndlessGame) {
    startReady();
    struct Case {
        const char* button;
        int cols, rows, mines;
    };
    const Case cases[] = {{"BtnEasy", 9, 9, 10}, {"BtnMedium", 16, 16, 40}, {"BtnHard", 22, 22, 100}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(cases[k].button);
        // The mode is set to another value first, so the later check for 0 shows that the chooser
        // sets it.
        Config::gameMode = 1;
        // Converting the zero vector gives the button's anchor point on the screen, which is where
        // the tap goes.
        harness.tap(menu->getMenuBtns()[1]->convertToWorldSpaceAR(engine::Vec2()));
        harness.advance(1);
        MutiBtnMsgBox* chooser = menu->getDiffcultChooseMsgBox();
        ASSERT_FALSE(chooser->isClosed());
        EXPECT_EQ(chooser->_type, MsgBox::DIFFICULTY);
        engine::Node* button = chooser->getBox()->getChildByName(cases[k].button);
        ASSERT_NE(button, nullptr);
        harness.tap(button->convertToWorldSpaceAR(engine::Vec2()));
        harness.step();

        EXPECT_TRUE(chooser->isClosed());
        EXPECT_EQ(Config::gameMode, 0);
        EXPECT_EQ(gDifficulty, k);
        auto* game = dynamic_cast<GameScene*>(harness.stage().getRunningScene()->getChildren().front().get());
        ASSERT_NE(game, nullptr);
        const GameSheet* sheet = game->getZone()->getSheet();
        EXPECT_EQ(sheet->getCols(), cases[k].cols);
        EXPECT_EQ(sheet->getRows(), cases[k].rows);
        EXPECT_EQ(sheet->getMineCount(), cases[k].mines);

        harness.stage().popScene();
        // The buttons fly in again after the return, so the next round waits until they have
        // arrived before it taps one.
        harness.advance(1.5);
    }
    EXPECT_EQ(harness.findAll<MutiBtnMsgBox>().size(), 1u);  // made once, reused
}

TEST_F(MainMenu, TheKeyboardAloneStartsAGameThroughTheFocusedButtons) {
    startReady();
    KeyFocus& focus = menu->screenFocus();
    EXPECT_FALSE(focus.isShown());
    harness.key(engine::KeyCode::Tab);  // the first key shows the focus
    ASSERT_TRUE(focus.isShown());
    engine::Node* first = focus.focused();
    // From the first button Up wraps round to the last, and Down must wrap forward again to the
    // same node.
    harness.key(engine::KeyCode::Up);  // back round to the last button
    harness.key(engine::KeyCode::Down);
    EXPECT_EQ(focus.focused(), first);
    // The loop is bounded, so a focus that never reaches the Endless button fails the next
    // assertion instead of hanging.
    for (int i = 0; i < 8 && focus.focused() != menu->getMenuBtns()[1]; ++i) {
        harness.key(engine::KeyCode::Tab);
    }
    ASSERT_EQ(focus.focused(), menu->getMenuBtns()[1]);

    // A touch hides it; the next key shows it where it was.
    harness.tap({5, 5});
    EXPECT_FALSE(focus.isShown());
    // The key that brings the focus back only shows it; it doesn't also move it on to the next
    // button.
    harness.key(engine::KeyCode::Tab);
    EXPECT_EQ(focus.focused(), menu->getMenuBtns()[1]);

    harness.key(engine::KeyCode::Return);
    harness.advance(1);
    MutiBtnMsgBox* chooser = menu->getDiffcultChooseMsgBox();
    ASSERT_FALSE(chooser->isClosed());
    // An opened chooser has its own focus, starting at the easy button, so one Down and Return
    // pick medium, which is difficulty 1.
    EXPECT_EQ(chooser->keyFocus().focused(), chooser->getBox()->getChildByName("BtnEasy"));
    harness.key(engine::KeyCode::Down);
    EXPECT_EQ(chooser->keyFocus().focused(), chooser->getBox()->getChildByName("BtnMedium"));
    harness.key(engine::KeyCode::Return);
    harness.step();
    EXPECT_EQ(gDifficulty, 1);
    EXPECT_NE(dynamic_cast<GameScene*>(harness.stage().getRunningScene()->getChildren().front().get()),
              nullptr);
}

TEST_F(MainMenu, TheSettingsButtonOpensTheScreensOwnSettingsDialog) {
    startReady();
    // The second round opens the dialog again; the count after the loop shows that the first one
    // was reused.
    for (int round = 0; round < 2; ++round) {
        harness.tap(menu->getMenuBtns()[2]->convertToWorldSpaceAR(engine::Vec2()));
        harness.advance(1);
        ConfigMsgBox* dialog = menu->getConfigMsgBox();
        EXPECT_FALSE(dialog->isClosed());
        EXPECT_EQ(menu->getMsgBoxByName("ConfigMsgBox"), dialog);
        harness.key(engine::KeyCode::Back);
        harness.advance(1);
        EXPECT_TRUE(dialog->isClosed());
    }
    EXPECT_EQ(harness.findAll<ConfigMsgBox>().size(), 1u);
}

// ---- Host services ---------------------------------------------------------------------------

struct GiftCase {
    int count;
    bool icon;
    const char* badge;  // the badge's text; "" for no badge
    int countAsked;     // how often the menu asks the host for the count
};

class MenuGiftIcon : public MainMenu, public testing::WithParamInterface<GiftCase> {};

TEST_P(MenuGiftIcon, TheHostsGiftCountDecidesTheIconAndItsBadge) {
    const GiftCase& c = GetParam();
    // The host has to be in place before the menu is made, because the menu asks for the gift
    // count while it is being built.
    RecordingHost host;
    host.setGiftCount(c.count);
    startReady();

    // The round brackets matter: they make `countAsked` copies of the call, where braces would ask
    // for a list of strings.
    std::vector<std::string> expected(c.countAsked, "getGiftCount()");
    expected.insert(expected.end(), {"showBanner()", "showAdvertise()"});
    EXPECT_EQ(host.take(), expected);

    auto* gift = dynamic_cast<engine::Button*>(harness.findAnywhere(Callbacks::kGiftIconName));
    ASSERT_EQ(gift != nullptr, c.icon);
    // With a count of -1 there is no icon, so the test ends here, after the calls have been
    // checked.
    if (!gift) {
        return;
    }
    EXPECT_EQ(gift->getParent(), menu);
    EXPECT_EQ(gift->getPosition(), engine::Vec2(610, 100));
    EXPECT_EQ(gift->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(gift->getScale(), 0.7f);
    engine::Node* badge = gift->getChildByName(Callbacks::kGiftBadgeName);
    ASSERT_EQ(badge != nullptr, *c.badge != '\0');
    if (badge) {
        EXPECT_EQ(badge->getPosition(), engine::Vec2(130, 130));
        ASSERT_EQ(badge->getChildren().size(), 1u);
        auto* label = dynamic_cast<engine::Label*>(badge->getChildren().front().get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.badge);
        const engine::Size badgeSize = badge->getContentSize();
        EXPECT_EQ(label->getPosition(), engine::Vec2(badgeSize.width / 2, badgeSize.height / 2));
    }

    harness.tap(gift->convertToWorldSpaceAR(engine::Vec2()));
    EXPECT_EQ(host.take(), std::vector<std::string>{"showGift()"});
}

// A negative count gives no icon, zero an icon without a badge, and 5 an icon whose badge reads
// "5".
INSTANTIATE_TEST_SUITE_P(MainMenu, MenuGiftIcon,
                         testing::Values(GiftCase{-1, false, "", 1}, GiftCase{0, true, "", 2},
                                         GiftCase{5, true, "5", 3}));

TEST_F(MainMenu, BackAsksTheHostForItsRatingPageAndTheGameKeepsRunning) {
    RecordingHost host;
    startReady();
    // Taking the calls also empties the record, so what the start-up asked for doesn't mix with
    // what the back key causes.
    host.take();
    engine::Scene* running = harness.stage().getRunningScene();
    harness.key(engine::KeyCode::Back);
    EXPECT_EQ(host.take(), std::vector<std::string>{"rateGame()"});
    harness.advance(1);
    EXPECT_FALSE(harness.stage().hasEnded());
    EXPECT_EQ(harness.stage().getRunningScene(), running);
}

TEST_F(MainMenu, WithoutARatingPageBackAsksWhetherToLeaveAndYesEndsTheProgram) {
    engine::registerDesktopHost();
    startReady();
    harness.key(engine::KeyCode::Back);
    auto* question = dynamic_cast<YesOrNoMsgBox*>(menu->getMsgBoxByName("ExitMsgBox"));
    ASSERT_TRUE(question);
    EXPECT_FALSE(question->isClosed());
    EXPECT_EQ(question->_type, MsgBox::EXIT);
    EXPECT_EQ(question->getLabel()->getString(), Config::getText("STR_QUERY_EXIT"));
    harness.key(engine::KeyCode::Back);  // back again: the question goes, the game stays
    harness.advance(1);
    EXPECT_TRUE(question->isClosed());
    EXPECT_FALSE(harness.stage().hasEnded());

    harness.key(engine::KeyCode::Back);
    // An opened dialog ignores touches for a short guard time, so the tap on Yes has to wait until
    // that is over.
    harness.advance(MsgBox::kTouchGuardSeconds);
    harness.tap(question->getYesButton()->convertToWorldSpaceAR(engine::Vec2()));
    harness.step();
    EXPECT_TRUE(harness.stage().hasEnded());
    // The desktop host was registered by a plain call, with no local object to undo it, so the
    // test clears the bridge itself.
    engine::HostBridge::clear();
}

TEST_F(MainMenu, TheMenusButtonsAskForAnAdvertisement) {
    RecordingHost host;
    startReady();
    host.take();
    harness.tap(menu->getMenuBtns()[2]->convertToWorldSpaceAR(engine::Vec2()));
    harness.advance(1);
    EXPECT_EQ(host.take(), (std::vector<std::string>{"hideBanner()", "hasNativeAd()", "showAdvertise()"}));
    harness.key(engine::KeyCode::Back);
    harness.advance(1);
    EXPECT_EQ(host.take(), (std::vector<std::string>{"closeNativeAd()", "showBanner()"}));

    harness.tap(menu->getMenuBtns()[1]->convertToWorldSpaceAR(engine::Vec2()));
    harness.advance(1);
    // Opening the chooser makes host calls of its own; they are dropped so that the next list
    // starts with the tap on a difficulty.
    host.take();
    engine::Node* easy = menu->getDiffcultChooseMsgBox()->getBox()->getChildByName("BtnEasy");
    harness.tap(easy->convertToWorldSpaceAR(engine::Vec2()));
    const std::vector<std::string> calls = host.take();
    ASSERT_FALSE(calls.empty());
    // Only the first call is checked, since the game that starts may ask the host for more.
    EXPECT_EQ(calls.front(), "showAdvertise()");
}

TEST_F(MainMenu, AHostLackingTheGiftCountEndsTheGameInOrderWithoutAGiftIcon) {
    std::vector<std::string> lines;
    // The sink is set before the menu runs, to catch the message as it is logged. It holds `lines`
    // by reference, so the previous sink must be back before the vector goes away.
    engine::LogSink previous = engine::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    RecordingHost host({"getGiftCount"});
    startReady();
    engine::setLogSink(std::move(previous));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "the getGiftCount method is not exits!\n"), lines.end());
    EXPECT_TRUE(harness.stage().hasEnded());
    EXPECT_EQ(harness.findAnywhere(Callbacks::kGiftIconName), nullptr);
}

// ---- Clouds ---------------------------------------------------------------------------------

TEST_F(MainMenu, CloudsDriftAtRandomDepthsNearerOnesLargerAndFasterAndCrossAgain) {
    // A fixed seed, set before the clouds are made, gives the same depths and pauses on every run.
    engine::seedRandom(7);
    startReady();
    const engine::SpriteFrame* frame =
        engine::FrameCache::shared().getSpriteFrameByName("kelv1_main_cloud1_0.png");
    std::vector<engine::Sprite*> clouds;
    for (engine::Sprite* sprite : harness.findAll<engine::Sprite>()) {
        if (sprite->getSpriteFrame() == frame) {
            clouds.push_back(sprite);
        }
    }
    ASSERT_EQ(clouds.size(), 5u);

    std::vector<int> crossings(clouds.size(), 0);
    std::vector<float> lastX(clouds.size(), 0);
    for (size_t c = 0; c < clouds.size(); ++c) {
        lastX[c] = clouds[c]->getPositionX();
    }
    // This is 140 s at 60 frames a second. Two crossings with their pauses take at most 132 s, so
    // even the slowest cloud starts again twice.
    for (int frameIndex = 0; frameIndex < 140 * 60; ++frameIndex) {
        harness.step();
        for (size_t c = 0; c < clouds.size(); ++c) {
            engine::Sprite* cloud = clouds[c];
            const float x = cloud->getPositionX();
            if (x < lastX[c]) {  // a new crossing from the left
                ++crossings[c];
                EXPECT_FLOAT_EQ(x, -150);
            } else if (x > lastX[c] && x < 950) {
                // depth a from the scale: z and speed follow it
                const float a = (cloud->getScale() - 0.5f) / 0.7f;
                EXPECT_EQ(cloud->getLocalZOrder(), int(a * 80 - 97));
                EXPECT_NEAR((x - lastX[c]) * 60, 1100 / (10 + (1 - a) * 50), 0.5);
                EXPECT_TRUE(cloud->getRotation() == 0 || cloud->getRotation() == 180);
                EXPECT_GE(cloud->getPositionY(), 50);
                EXPECT_LE(cloud->getPositionY(), kH);
            }
            lastX[c] = x;
        }
        // Stopping at the first bad frame avoids repeating the same failure for thousands of
        // frames.
        if (HasFailure()) {
            return;
        }
    }
    for (int count : crossings) {
        EXPECT_GE(count, 2);  // a crossing and its pause last 66 s at most
    }
}

}  // namespace
