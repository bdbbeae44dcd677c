// The --open option: its forms and errors, and the settings dialog opening
// over the first screen (or the map pushed on it) only once the atlases are in.

#include "screens/open_option.h"

#include <gtest/gtest.h>

#include "dialogs/config_msg_box.h"
#include "screens/level_scene.h"
#include "support/dialog_fixture.h"

namespace {

// takeOpenOption edits the arguments in place. A good option goes out with its value, so the five
// arguments of the first row become three; on an error they all stay. An absent option is no
// error: it gives no target and an empty message. Values are matched by case, so Settings is
// refused.
TEST(OpenOption, TakesItsFormsAndLeavesTheOtherArguments) {
    const struct {
        std::vector<std::string> args;
        bool found;
        std::vector<std::string> rest;
        bool error;
    } cases[] = {
        {{"--headless", "--open", "settings", "--scale", "1"}, true, {"--headless", "--scale", "1"}, false},
        {{"--open=settings"}, true, {}, false},
        {{"--open", "map"}, true, {}, false},
        {{"--headless"}, false, {"--headless"}, false},
        {{"--open"}, false, {"--open"}, true},
        {{"--open="}, false, {"--open="}, true},
        {{"--open", "Settings"}, false, {"--open", "Settings"}, true},
        {{"--open", "--headless"}, false, {"--open", "--headless"}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        std::string error;
        const std::optional<OpenTarget> target = takeOpenOption(args, error);
        const std::string name = c.args.size() > 1 ? c.args[0] + " " + c.args[1] : c.args[0];
        EXPECT_EQ(target.has_value(), c.found) << name;
        EXPECT_EQ(!error.empty(), c.error) << name;
        EXPECT_EQ(args, c.rest) << name;
    }
}

class OpenSettingsTest : public DialogTest {
protected:
    void TearDown() override {
        // The map test leaves the mode at 1, and Config is shared with the tests that follow.
        Config::gameMode = 0;
        DialogTest::TearDown();
    }
    // The loader's announcement with the first `loaded` atlases in.
    void announce(size_t loaded) {
        // announce(6) flags entries 0 to 5 and clears the seventh, one short of the full list. The
        // flags are set before the event goes out, so that its listeners find the new state.
        for (size_t i = 0; i < Config::textureList.size(); ++i) {
            Config::textureList[i].loaded = i < loaded;
        }
        harness.stage().getEventDispatcher().dispatchCustomEvent("CE_TEXTURE_LOADED");
        harness.step();
    }
};

TEST_F(OpenSettingsTest, OpensOverTheFirstScreenOnceEveryAtlasIsIn) {
    BaseScene* screen = runBaseScreen();
    // Asked for before the first announcement, because the event is what triggers the opening.
    openWhenLoaded(harness.stage(), OpenTarget::SETTINGS);
    announce(6);
    EXPECT_EQ(screen->getMsgBoxByName("ConfigMsgBox"), nullptr);
    announce(7);
    ConfigMsgBox* settings = screen->getConfigMsgBox();
    EXPECT_FALSE(settings->isClosed());
    EXPECT_NE(settings->getBox()->getRotation3D().x, 0);  // flipping in
    harness.advance(0.3);
    EXPECT_EQ(settings->getBox()->getRotation3D().x, 0);

    // Later announcements open nothing again.
    settings->close(true);
    harness.advance(0.3);
    // With the dialog closed beforehand, a listener that still answered would show by opening it
    // again.
    announce(7);
    EXPECT_TRUE(settings->isClosed());
}

TEST_F(OpenSettingsTest, MapIsPushedInTheChallengeModeOnceEveryAtlasIsIn) {
    runBaseScreen();
    openWhenLoaded(harness.stage(), OpenTarget::MAP);
    announce(6);
    EXPECT_EQ(harness.findAll<LevelScene>().size(), 0u);
    announce(7);
    // announce has already run one frame; the check waits for a second, and exactly one map must
    // be there.
    harness.step();
    EXPECT_EQ(harness.findAll<LevelScene>().size(), 1u);
    EXPECT_EQ(Config::gameMode, 1);
}

}  // namespace
