// Config's fade-in, button clicks and subtree walk, on the built assets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/detached.h"
#include "engine/sprite.h"
#include "screen_base/base_scene.h"
#include "support/screens_fixture.h"

namespace {

// Runs the real screens on the harness with the shared caches in use. The tests put a scene on the
// stage, let time pass or send touches, then read the node tree or the recorded sound effects. The
// base set-up has to come first.
class UiServices : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        useSharedCaches();
    }
};

// The second entry comes 0.1 s after the first, while the first fade is still running. `scene`
// holds a reference throughout, so the raw `screen` pointer outlives the switch.
TEST_F(UiServices, ScreensEnteredTwiceQuicklyFadeInUnderOneBlackSprite) {
    engine::RefPtr<engine::Scene> scene = BaseScene::createScene();
    engine::Node* screen = scene->getChildren().front().get();
    harness.runScene(scene);
    harness.advance(0.1);
    harness.runScene(engine::Scene::create());  // leaves ...
    harness.stage().popScene();                 // ... and comes back
    harness.step();

    // Collected by hand because a lookup by name returns one node and would not reveal a second
    // fade.
    std::vector<engine::Node*> fades;
    for (const auto& child : screen->getChildren()) {
        if (child->getName() == "transition_fade_in") {
            fades.push_back(child.get());
        }
    }
    ASSERT_EQ(fades.size(), 1u);
    auto* fade = dynamic_cast<engine::Sprite*>(fades[0]);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getTexture(), nullptr);
    EXPECT_EQ(fade->getColor(), engine::Color3B(0, 0, 0));
    // Half of this size is (360, 640); less the lift of 100, the local y checked below is 540.
    EXPECT_EQ(fade->getContentSize(), engine::Size(720, 1280));
    EXPECT_EQ(fade->getGlobalZOrder(), 10000.0f);
    // Centred on the screen although the base screen is lifted by 100 points.
    EXPECT_EQ(fade->getPosition(), engine::Vec2(360, 540));
    EXPECT_LT(fade->getOpacity(), 255);

    // Long enough for the fade to end and take its sprite off the screen.
    harness.advance(0.3);
    EXPECT_EQ(screen->getChildByName("transition_fade_in"), nullptr);
}

TEST_F(UiServices, EveryButtonOfTheSubtreeClicksWhenATouchEndsInsideIt) {
    Config::gameSaveData.effectsOn = 1;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Node> box = engine::Node::create();
    engine::RefPtr<engine::Button> button = engine::Button::create();
    button->setContentSize({200, 100});
    button->setPosition(360, 640);
    int clicks = 0;
    button->setClickHandler([&](engine::Widget*) { ++clicks; });
    // One level below the scene, so the button is found only if the walk descends.
    box->addChild(button);
    scene->addChild(box);
    harness.runScene(scene);

    // Called after the click handler is set: the count of 1 below shows that the handler survives.
    Config::addEffectToBtn(scene.get());
    harness.tap({360, 640});
    harness.drag({360, 640}, {360, 900});  // lifted outside: no click, no sound
    // The sound is played by detached work, so it must finish before the effects are counted.
    ASSERT_TRUE(engine::waitForDetached(std::chrono::seconds(5)));

    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(audio->effectsPlayed().size(), 1u);
    EXPECT_TRUE(audio->effectsPlayed()[0].ends_with("res/sound/btn.mp3"));
}

TEST_F(UiServices, VisitNodeGoesDepthFirstInDrawingOrderIncludingChildrenAddedOnTheWay) {
    auto named = [](const char* name) {
        engine::RefPtr<engine::Node> node = engine::Node::create();
        node->setName(name);
        return node;
    };
    engine::RefPtr<engine::Node> root = named("root");
    engine::RefPtr<engine::Node> a = named("a");
    engine::RefPtr<engine::Node> b = named("b");
    a->addChild(named("a1"));
    // `a` is added first but has the higher order, so `b` is visited before it.
    root->addChild(a, 2);
    root->addChild(b, 1);

    std::vector<std::string> seen;
    Config::visitNode(root.get(), [&](engine::Node* node) {
        seen.push_back(node->getName());
        // `b-new` is seen only if a node's children are read after its callback.
        if (node->getName() == "b") {
            node->addChild(named("b-new"));
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "b", "b-new", "a", "a1"}));
}

}  // namespace
