// The --play option: its forms and errors, and opening the game only once the
// atlases are in, never on a locked level.

#include "game_screen/play_option.h"

#include <gtest/gtest.h>

#include "game_screen/game_scene.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "support/dialog_fixture.h"

namespace {

// Checks that takePlayOption turns command-line arguments into a PlayRequest, and that
// openGameWhenLoaded acts on such a request at the right moment. The first test is a plain table
// and needs no stage. The fixture tests put up a base screen, hand over a request and then imitate
// loading by setting the atlas flags and sending the event. What was opened is read back from the
// running scene and from the globals gDifficulty and gLevel.
TEST(PlayOption, TakesItsFormsAndLeavesTheOtherArguments) {
    const struct {
        std::vector<std::string> args;
        bool found;
        // n counts from 0 while a typed level counts from 1, so "level 999" gives 998. The words
        // easy, medium and hard give 0, 1 and 2 in mode 0.
        int gameMode, n;
        // A row with an error expects its arguments back untouched, so rest repeats args there.
        std::vector<std::string> rest;
        bool error;
    } cases[] = {
        {{"--headless", "--play", "easy"}, true, 0, 0, {"--headless"}, false},
        {{"--play", "hard", "--scale", "1"}, true, 0, 2, {"--scale", "1"}, false},
        {{"--play=medium"}, true, 0, 1, {}, false},
        {{"--play", "level", "1", "--headless"}, true, 1, 0, {"--headless"}, false},
        {{"--play", "level", "999"}, true, 1, 998, {}, false},
        {{"--headless"}, false, 0, 0, {"--headless"}, false},
        {{"--play"}, false, 0, 0, {"--play"}, true},
        {{"--play", "level"}, false, 0, 0, {"--play", "level"}, true},
        {{"--play", "level", "1000"}, false, 0, 0, {"--play", "level", "1000"}, true},
        {{"--play", "level", "0"}, false, 0, 0, {"--play", "level", "0"}, true},
        {{"--play", "level", "3x"}, false, 0, 0, {"--play", "level", "3x"}, true},
        {{"--play", "expert"}, false, 0, 0, {"--play", "expert"}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        std::string error;
        const std::optional<PlayRequest> request = takePlayOption(args, error);
        const std::string name = c.args.size() > 1 ? c.args[1] : c.args[0];
        EXPECT_EQ(request.has_value(), c.found) << name;
        EXPECT_EQ(!error.empty(), c.error) << name;
        EXPECT_EQ(args, c.rest) << name;
        if (request) {
            EXPECT_EQ(request->gameMode, c.gameMode) << name;
            EXPECT_EQ(request->n, c.n) << name;
        }
    }
}

class OpenGameTest : public DialogTest {
protected:
    void TearDown() override {
        // The mode is shared by the whole process, and a level request leaves it at 1 for
        // whichever test comes next.
        Config::gameMode = 0;
        DialogTest::TearDown();
    }
    GameScene* running() {
        const auto& children = harness.stage().getRunningScene()->getChildren();
        return children.empty() ? nullptr : dynamic_cast<GameScene*>(children.front().get());
    }
    // With 6, entries 0 to 5 count as loaded and entry 6 does not, which is enough to hold the
    // game back.
    void announceAtlases(size_t loaded) {
        for (size_t i = 0; i < Config::textureList.size(); ++i) {
            Config::textureList[i].loaded = i < loaded;
        }
        harness.stage().getEventDispatcher().dispatchCustomEvent("CE_TEXTURE_LOADED");
        harness.step();
    }
};

TEST_F(OpenGameTest, OpensOnTopOfTheFirstScreenOnceEveryAtlasIsIn) {
    runBaseScreen();
    openGameWhenLoaded(harness.stage(), PlayRequest{0, 1});
    announceAtlases(6);
    EXPECT_EQ(running(), nullptr);
    announceAtlases(7);
    ASSERT_NE(running(), nullptr);
    EXPECT_EQ(gDifficulty, 1);
    EXPECT_EQ(running()->getZone()->getSheet()->getCols(), 16);
    // Later announcements open nothing more.
    engine::Scene* scene = harness.stage().getRunningScene();
    announceAtlases(7);
    EXPECT_EQ(harness.stage().getRunningScene(), scene);
}

TEST_F(OpenGameTest, ALockedLevelGivesTheHighestOpenOne) {
    Config::levelUnlocked.set(3);
    runBaseScreen();
    // n 40 asks for level 41 while 3 are unlocked, so the request is cut to index 2, which the
    // label shows as No.3.
    openGameWhenLoaded(harness.stage(), PlayRequest{1, 40});
    announceAtlases(7);
    ASSERT_NE(running(), nullptr);
    EXPECT_EQ(Config::gameMode, 1);
    EXPECT_EQ(gLevel, 2);
    EXPECT_EQ(running()->getLevelLabel()->getString(), "No.3");
}

}  // namespace
