// The settings dialog as a player meets it: it shows the stored switches,
// changes the sound at once, keeps the change unsaved until the screen is
// left, keeps it across a restart, always flips out, and reads well in every
// language.

#include "dialogs/config_msg_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/platform.h"
#include "engine/settings_store.h"
#include "engine/stage.h"
#include "support/dialog_fixture.h"

namespace {

using Kind = engine::RecordingAudio::Call::Kind;

class ConfigMsgBoxTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        screen = runBaseScreen();
        dialog = screen->getConfigMsgBox();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->getMusicSwitch(), nullptr);
        ASSERT_NE(dialog->getEffectsSwitch(), nullptr);
    }

    // The music calls after the first `from` of them.
    std::vector<Kind> musicCallsSince(size_t from) const {
        const std::vector<Kind> all = musicCalls();
        return {all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end()};
    }

    void tapSwitch(SwitchBtn* sw) {
        harness.tap(centreOf(sw));
        harness.advance(0.1);
    }

    BaseScene* screen = nullptr;
    ConfigMsgBox* dialog = nullptr;
};

TEST_F(ConfigMsgBoxTest, OneDialogPerScreenThatOpensOnTheStoredSwitchesWithoutSideEffects) {
    EXPECT_EQ(screen->getConfigMsgBox(), dialog);
    EXPECT_EQ(screen->getMsgBoxByName("ConfigMsgBox"), dialog);
    EXPECT_EQ(dialog->_type, MsgBox::SETTING);
    EXPECT_EQ(dialog->getParent(), screen);

    // Made while both were on; music is switched off before it opens.
    EXPECT_TRUE(dialog->getMusicSwitch()->getState());
    Config::gameSaveData.musicOn = 0;
    const size_t callsBefore = audio->calls().size();
    dialog->open(true);
    SwitchBtn* music = dialog->getMusicSwitch();
    EXPECT_FALSE(music->getState());
    EXPECT_FLOAT_EQ(music->getKnob()->getPositionX(), music->getOffX());  // no slide
    EXPECT_TRUE(dialog->getEffectsSwitch()->getState());
    harness.advance(1.0);
    EXPECT_EQ(audio->calls().size(), callsBefore);  // nothing started, stopped or clicked
    EXPECT_FALSE(Config::bGameSaveDirty);
}

TEST_F(ConfigMsgBoxTest, ASwitchChangesTheSoundAndIsSavedAtOnce) {
    const struct {
        const char* name;
        bool music;  // which switch is tapped
        bool musicOn, effectsOn;
        std::vector<Kind> musicCalls;
        int clicks;
    } cases[] = {
        {"music off, effects on", true, true, true, {Kind::PauseMusic}, 1},
        {"music off, effects off", true, true, false, {Kind::PauseMusic}, 0},
        {"music on", true, false, true, {Kind::PlayMusic}, 1},
        {"effects off", false, true, true, {}, 0},
        {"effects on", false, true, false, {}, 1},
    };
    for (const auto& c : cases) {
        engine::Audio::shared().stopBackgroundMusic();
        Config::gameSaveData.musicOn = c.musicOn;
        Config::gameSaveData.effectsOn = c.effectsOn;
        Config::bGameSaveDirty = false;
        Config::playBackgroundMusic();  // playing when music is on, as in the game
        const size_t from = musicCalls().size();
        const int clicksBefore = effectsPlayed("btn.mp3");

        dialog->open(false);
        harness.advance(0.3);
        tapSwitch(c.music ? dialog->getMusicSwitch() : dialog->getEffectsSwitch());

        EXPECT_EQ(musicCallsSince(from), c.musicCalls) << c.name;
        EXPECT_EQ(effectsPlayed("btn.mp3") - clicksBefore, c.clicks) << c.name;
        EXPECT_EQ(Config::gameSaveData.musicOn, c.music ? !c.musicOn : c.musicOn) << c.name;
        EXPECT_EQ(Config::gameSaveData.effectsOn, c.music ? c.effectsOn : !c.effectsOn) << c.name;
        EXPECT_FALSE(Config::bGameSaveDirty) << c.name;
        ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(5)));
        const GameSaveData saved = savedRecord<GameSaveData>(kGameSaveKey);
        EXPECT_EQ(saved.musicOn, Config::gameSaveData.musicOn) << c.name;
        EXPECT_EQ(saved.effectsOn, Config::gameSaveData.effectsOn) << c.name;
        dialog->close(true);
        harness.advance(0.6);
    }
}

TEST_F(ConfigMsgBoxTest, TheChoiceSurvivesARestart) {
    dialog->open(false);
    harness.advance(0.3);
    tapSwitch(dialog->getMusicSwitch());
    tapSwitch(dialog->getEffectsSwitch());
    ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(5)));

    // A restart: the store is opened again from its file and the records
    // loaded into a fresh game; the music stays off.
    engine::SettingsStore::setDataDirectory(dir_.string());
    resetRecords();
    ASSERT_EQ(Config::gameSaveData.musicOn, 1);
    const size_t from = musicCalls().size();
    Config::loadData();
    EXPECT_EQ(Config::gameSaveData.musicOn, 0);
    EXPECT_EQ(Config::gameSaveData.effectsOn, 0);
    harness.advance(1.5);
    EXPECT_TRUE(musicCallsSince(from).empty());

    BaseScene* again = runBaseScreen();
    ConfigMsgBox* shown = again->getConfigMsgBox();
    shown->open(false);
    EXPECT_FALSE(shown->getMusicSwitch()->getState());
    EXPECT_FALSE(shown->getEffectsSwitch()->getState());
}

// The colour of the design point `p` (y up) on a picture of the 720 x 1280
// design area at any size.
engine::Color3B pixelAt(const engine::Image& image, engine::Vec2 p) {
    const float scale = static_cast<float>(image.width) / 720.0f;
    const int x = static_cast<int>(p.x * scale);
    const int y = static_cast<int>((1280 - p.y) * scale);
    const uint8_t* rgba = image.rgba.data() + (static_cast<size_t>(y) * image.width + x) * 4;
    return {rgba[0], rgba[1], rgba[2]};
}

TEST_F(ConfigMsgBoxTest, TheProgramStartedAgainShowsTheStoredChoice) {
    dialog->open(false);
    harness.advance(0.3);
    tapSwitch(dialog->getMusicSwitch());
    // The middle of each track, which the knob leaves free on either side.
    const engine::Vec2 music = centreOf(dialog->getMusicSwitch());
    const engine::Vec2 effects = centreOf(dialog->getEffectsSwitch());
    harness.runScene(engine::Scene::create());
    ASSERT_TRUE(Save::waitForSaves(std::chrono::seconds(5)));
    ASSERT_TRUE(engine::waitForDetached(std::chrono::seconds(5)));

    const std::string shot = (dir_ / "settings.png").string();
    // The dialog opens once the atlases are in, and they load on a real thread
    // while the headless clock runs ahead: leave a loaded machine ample time.
    const std::string command = "'" KELVARA_BINARY_DIR "/app/kelvara' --headless --lang en --data-dir '" +
                                dir_.string() + "' --open settings --screenshot '" + shot +
                                "' --after 10 > '" + (dir_ / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(shot, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    engine::Image image;
    std::string error;
    ASSERT_TRUE(engine::currentPlatform().images->decode(bytes, image, error)) << error;

    const engine::Color3B off = pixelAt(image, music);
    const engine::Color3B on = pixelAt(image, effects);
    EXPECT_LT(std::abs(off.g - off.r), 20) << "music track should be grey";
    EXPECT_GT(off.r, 150) << "music track should be grey";
    EXPECT_GT(on.g - on.r, 100) << "effects track should be green";
}

TEST_F(ConfigMsgBoxTest, ClosingWithoutAnimationStillFlipsOut) {
    dialog->open(false);
    harness.advance(0.3);
    dialog->close(false);
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_TRUE(dialog->getBox()->isVisible());
    harness.advance(0.1);
    EXPECT_GT(dialog->getBox()->getRotation3D().x, 10);
    harness.advance(0.11);
    EXPECT_FALSE(dialog->getBox()->isVisible());
    EXPECT_EQ(dialog->getBox()->getRotation3D().x, 90);
}

TEST_F(ConfigMsgBoxTest, TheBackKeyClosesTheSettingsBeforeAskingToLeave) {
    screen->setExitType(BaseScene::EXIT_ASK_RETURN);
    dialog->open(false);
    harness.advance(0.3);
    harness.key(engine::KeyCode::Back);
    harness.advance(0.3);
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(screen->getMsgBoxByName("ExitMsgBox"), nullptr);

    harness.key(engine::KeyCode::Back);
    harness.advance(0.3);
    MsgBox* question = screen->getMsgBoxByName("ExitMsgBox");
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(question->isClosed());
    EXPECT_TRUE(dialog->isClosed());

    harness.key(engine::KeyCode::Back);
    harness.advance(0.3);
    EXPECT_TRUE(question->isClosed());
    EXPECT_EQ(harness.stage().getSceneCount(), 1u);
}

TEST_F(ConfigMsgBoxTest, BesideAnAdTheSwitchesMoveToThreeQuartersOfTheWiderBox) {
    EXPECT_EQ(dialog->getMusicSwitch()->getPositionX(), 430);
    dialog->adjustPosAndSizeForNativeAds(3, engine::Size(680, 200));
    EXPECT_EQ(dialog->getBox()->getContentSize().width, 680);
    EXPECT_EQ(dialog->getMusicSwitch()->getPositionX(), 510);
    EXPECT_EQ(dialog->getEffectsSwitch()->getPositionX(), 510);
    EXPECT_EQ(dialog->getMusicLabel()->getPositionX(), 170);  // the captions stay
}

// The rectangle `node` covers in `space` (an ancestor), from its corners.
engine::Rect rectIn(const engine::Node* node, const engine::Node* space) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 a = space->convertToNodeSpace(node->convertToWorldSpace({0, 0}));
    const engine::Vec2 b = space->convertToNodeSpace(node->convertToWorldSpace({size.width, size.height}));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

TEST_F(ConfigMsgBoxTest, ItsTextsInEveryLanguageFitTheBox) {
    const struct {
        int language;
        const char* title;
        const char* music;
        const char* effects;
    } cases[] = {
        {0, "SETTING", "Background\nMusic", "Sound FX"},
        {1, "设置", "背景音乐", "音效"},
        {9, "設定", "背景音楽", "効果音"},
        {8, "설정", "배경 음악", "사운드 효과"},
    };
    for (const auto& c : cases) {
        Config::checkLanguage(c.language);
        engine::RefPtr<ConfigMsgBox> made = ConfigMsgBox::create();
        ASSERT_TRUE(made);
        ConfigMsgBox* box = made.get();
        screen->addChild(made);
        box->open(false);
        harness.step();

        EXPECT_EQ(box->getTitleLabel()->getString(), c.title);
        EXPECT_EQ(box->getMusicLabel()->getString(), c.music);
        EXPECT_EQ(box->getEffectsLabel()->getString(), c.effects);

        // Each caption lies inside the panel, left of its switch, and the two
        // keep apart; the title stays on its strip.
        const engine::Node* space = box->getBox();
        const engine::Rect panel = rectIn(box->getBoxBack(), space);
        const engine::Rect music = rectIn(box->getMusicLabel(), space);
        const engine::Rect effects = rectIn(box->getEffectsLabel(), space);
        EXPECT_TRUE(inside(music, panel)) << c.language;
        EXPECT_TRUE(inside(effects, panel)) << c.language;
        EXPECT_LT(music.getMaxX(), rectIn(box->getMusicSwitch(), space).getMinX()) << c.language;
        EXPECT_LT(effects.getMaxX(), rectIn(box->getEffectsSwitch(), space).getMinX()) << c.language;
        EXPECT_LT(effects.getMaxY(), music.getMinY()) << c.language;
        EXPECT_TRUE(inside(rectIn(box->getTitleLabel(), space), rectIn(box->getTitleBack(), space)))
            << c.language;
        // A caption is at least a line high: nothing of a glyph is cut.
        EXPECT_GE(box->getMusicLabel()->getContentSize().height, 36) << c.language;
        EXPECT_GE(box->getEffectsLabel()->getContentSize().height, 36) << c.language;
        box->removeFromParent();
    }
}

}  // namespace
