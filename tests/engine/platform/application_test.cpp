#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/sprite.h"
#include "engine/stage.h"

namespace engine {
namespace {

// A front end on a virtual clock whose window events are scripted per poll.
class ScriptedFrontEnd : public FrontEnd {
public:
    std::map<int, FrontEndEvents> script;  // poll number -> what happened
    std::vector<double> waits;             // waitSeconds of each poll
    int presents = 0;
    std::vector<std::string> screenshots;
    double clock = 0;
    bool viewMade = false;
    float zoomAsked = 0;

    bool createView(std::string_view, float, float, float frameZoom) override {
        viewMade = true;
        zoomAsked = frameZoom;
        return true;
    }
    bool hasView() const override { return viewMade; }
    void setTitle(std::string_view) override {}
    int frameWidth() const override { return 360; }
    int frameHeight() const override { return 640; }
    FrontEndEvents pollEvents(Stage&, double waitSeconds) override {
        waits.push_back(waitSeconds);
        clock += waitSeconds;
        const int poll = static_cast<int>(waits.size());
        return script.contains(poll) ? script[poll] : FrontEndEvents{};
    }
    std::function<void()> onPresent;
    void present(const DrawList&) override {
        ++presents;
        if (onPresent) {
            onPresent();
        }
    }
    bool saveScreenshot(const std::string& path) override {
        screenshots.push_back(path);
        return true;
    }
    double now() const override { return clock; }
    void waitUntil(double time) override { clock = std::max(clock, time); }
};

class TestApp : public Application {
public:
    std::function<bool()> onLaunch = [] { return true; };
    std::vector<std::string> hooks;
    Stage* stage = nullptr;
    int stopAfterFrames = 10;

    bool applicationDidFinishLaunching() override {
        hooks.push_back("launch");
        return onLaunch();
    }
    void applicationDidEnterBackground() override {
        hooks.push_back("background");
        stage->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        hooks.push_back("foreground");
        stage->startAnimation();
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    // Runs until the stage has stepped `frames` frames (or the loop ends);
    // `eachFrame` runs in every step with the frame's number (from 1).
    int runFor(int frames, std::function<void(Scene&, int)> eachFrame = nullptr) {
        app_.stage = &stage_;
        auto scene = Scene::create();
        Scene* raw = scene.get();
        scene->schedule(
            [this, frames, raw, eachFrame, calls = 0](float) mutable {
                ++calls;
                if (eachFrame) {
                    eachFrame(*raw, calls);
                }
                if (calls >= frames) {
                    stage_.end();
                }
            },
            0.0f, kRepeatForever, 0.0f, "stop");
        stage_.runWithScene(scene);
        return app_.run(front_, stage_);
    }

    Stage stage_;
    ScriptedFrontEnd front_;
    TestApp app_;
};

TEST_F(ApplicationTest, LaunchesOpensADefaultViewAndStepsUntilTheStageEnds) {
    EXPECT_EQ(runFor(30), 0);
    EXPECT_EQ(app_.hooks, (std::vector<std::string>{"launch"}));
    EXPECT_TRUE(front_.viewMade);
    EXPECT_FLOAT_EQ(front_.zoomAsked, 0.5f);
    EXPECT_EQ(stage_.getFrameSize(), Size(360, 640));
    EXPECT_EQ(stage_.getFrameCount(), 30u);
    EXPECT_EQ(front_.presents, 1);  // nothing changes after the first frame
    // Paced at the frame interval: 29 intervals between 30 frames.
    EXPECT_NEAR(stage_.getTotalTime(), 29.0 / 60.0, 1e-4);
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(ApplicationTest, PresentsOnlyFramesThatDifferFromTheOneBeforeOrWhenTheWindowAsks) {
    auto texture = Texture::create(2, 2, std::vector<uint8_t>(16, 255));
    Sprite* sprite = nullptr;
    std::vector<int> presented;
    front_.onPresent = [&] { presented.push_back(static_cast<int>(stage_.getFrameCount())); };
    front_.script[15].repaintNeeded = true;
    front_.script[17].frameSizeChanged = true;
    runFor(20, [&](Scene& scene, int frame) {
        if (frame == 1) {
            auto made = Sprite::createWithTexture(texture);
            sprite = made.get();
            scene.addChild(made);
        }
        if (frame == 5 || frame == 6) {
            sprite->setPositionX(float(frame));  // moved twice
        }
        if (frame == 9) {
            sprite->setPositionX(6);  // set to where it is: nothing to show
        }
        if (frame == 12) {
            texture->updatePixels(2, 2, std::vector<uint8_t>(16, 128));  // same geometry, new pixels
        }
    });
    EXPECT_EQ(presented, (std::vector<int>{1, 5, 6, 12, 15, 17}));
}

TEST_F(ApplicationTest, FailedLaunchEndsAtOnceWithExitCodeOne) {
    app_.onLaunch = [] { return false; };
    EXPECT_EQ(runFor(5), 1);
    EXPECT_EQ(stage_.getFrameCount(), 0u);
}

TEST_F(ApplicationTest, BackgroundAndForegroundCallTheHooksOncePerChange) {
    front_.script[3].enteredBackground = true;
    front_.script[4].enteredBackground = true;  // still away: no second call
    front_.script[8].enteredForeground = true;
    front_.script[9].enteredForeground = true;
    runFor(10);
    EXPECT_EQ(app_.hooks, (std::vector<std::string>{"launch", "background", "foreground"}));
    // Polls 4 to 8 happen with the frame loop stopped: they wait for events
    // instead of spinning, and no frame is stepped meanwhile.
    for (int poll = 4; poll <= 8; ++poll) {
        EXPECT_GT(front_.waits[static_cast<size_t>(poll - 1)], 0.0) << poll;
    }
    EXPECT_EQ(front_.waits[0], 0.0);
    EXPECT_EQ(stage_.getFrameCount(), 10u);
    // The time spent away is not handed to the game as one long frame: the
    // first frame back counts from the return, like the very first frame.
    EXPECT_NEAR(stage_.getTotalTime(), 8.0 / 60.0, 1e-4);
}

TEST_F(ApplicationTest, QuitFromTheWindowEndsTheLoop) {
    front_.script[5].quit = true;
    EXPECT_EQ(runFor(100), 0);
    EXPECT_EQ(stage_.getFrameCount(), 4u);
}

TEST_F(ApplicationTest, ScreenshotIsTakenAtTheFrameOfTheTimeAskedForAndEndsTheRun) {
    app_.requestScreenshot("shot.png", 1.0);
    EXPECT_EQ(runFor(1000), 0);
    EXPECT_EQ(front_.screenshots, (std::vector<std::string>{"shot.png"}));
    EXPECT_EQ(stage_.getFrameCount(), 61u);  // the frame at t = 1 s, 60 frames after the first
    EXPECT_NEAR(stage_.getTotalTime(), 1.0, 1e-4);
}

TEST(ApplicationLanguage, OverrideWinsOverTheSystemLocale) {
    struct App : Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    } app;
    app.setSystemLocales({"ko_KR.UTF-8"});
    EXPECT_EQ(app.getCurrentLanguage(), 8);
    app.setLanguageOverride(9);
    EXPECT_EQ(app.getCurrentLanguage(), 9);
    app.setSystemLocales({"fr_FR", "ko"});
    EXPECT_EQ(app.getPreferredLanguages(), std::vector<int>{9});
    app.setLanguageOverride(std::nullopt);
    EXPECT_EQ(app.getPreferredLanguages(), (std::vector<int>{2, 8}));
    EXPECT_EQ(app.getCurrentLanguage(), 2);
    for (const std::vector<std::string>& unknown :
         {std::vector<std::string>{}, std::vector<std::string>{""}}) {
        app.setSystemLocales(unknown);
        EXPECT_EQ(app.getPreferredLanguages(), std::vector<int>{0});
    }
}

}  // namespace
}  // namespace engine
