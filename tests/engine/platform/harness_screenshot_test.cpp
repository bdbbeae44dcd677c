/*
 * Draws one panel through the harness, saves the frame as a PNG and reads it back to check its
 * size and colours.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "backends/png_codec.h"
#include "engine/panel.h"
#include "engine/scene.h"
#include "harness/harness.h"
#include "harness/screenshot.h"

namespace {

namespace fs = std::filesystem;

TEST(HarnessScreenshot, WritesTheLastFrameAsPng) {
    useHeadlessScreenshots();
    // The process id keeps test runs going on at the same time from sharing a file.
    const fs::path path =
        fs::temp_directory_path() / ("kelvara_harness_" + std::to_string(::getpid()) + ".png");
    {
        Harness harness;  // 360 x 640 pixels, 720 x 1280 points
        auto scene = engine::Scene::create();
        auto panel = engine::Panel::create();
        panel->setBackgroundColor(engine::Color3B{10, 200, 30});
        panel->setContentSize(engine::Size(360, 640));  // the bottom-left quarter
        scene->addChild(panel);
        harness.runScene(scene);
        harness.step();
        ASSERT_TRUE(harness.screenshot(path.string()));
        EXPECT_FALSE(harness.screenshot("/no/such/dir/shot.png"));
    }
    std::string error;
    SDL_Surface* rgba = engine::loadPngSurface(path.string(), error);
    ASSERT_NE(rgba, nullptr) << error;
    EXPECT_EQ(rgba->w, 360);
    EXPECT_EQ(rgba->h, 640);
    // Rows are found by pitch, which may be wider than 4 bytes a pixel; alpha is left out.
    auto at = [&](int x, int y) {
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // At half scale the panel covers 180 x 320 pixels. Points count up from the bottom and image
    // rows down from the top, so it fills rows 320 to 639; the other two samples lie to its right
    // and above it.
    EXPECT_EQ(at(90, 480), (std::array<int, 3>{10, 200, 30}));
    EXPECT_EQ(at(270, 480), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(at(90, 160), (std::array<int, 3>{0, 0, 0}));
    SDL_FreeSurface(rgba);
    fs::remove(path);
}

}  // namespace
