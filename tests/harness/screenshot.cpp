/*
 * Gives the harness a way to write frames as PNG files and reads those files back as images. The
 * callback set by useHeadlessScreenshots() draws a frame's draw list off screen. takeScreenshot()
 * calls harness.screenshot() and decodes the written file; shootForReview() steps the harness and
 * makes the folder before that. Install the callback before using the other two.
 */
#include "harness/screenshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/offscreen_renderer.h"
#include "engine/log.h"
#include "harness/harness.h"

void useHeadlessScreenshots() {
    Harness::setScreenshotter([](const engine::DrawList& frame, const std::string& path) {
        // The renderer takes whole pixels, so the size is rounded to the nearest: 539.9997 becomes
        // 540, where a plain cast would give 539.
        const int width = static_cast<int>(std::lround(frame.frameSize().width));
        const int height = static_cast<int>(std::lround(frame.frameSize().height));
        std::string whyNot;
        auto target = engine::OffscreenRenderer::create(engine::OffscreenRenderer::Kind::Software, width,
                                                        height, whyNot);
        if (target == nullptr) {
            engine::logf("harness: no offscreen renderer for %s: %s", path.c_str(), whyNot.c_str());
            return false;
        }
        target->render(frame);
        return target->savePng(path);
    });
}

bool takeScreenshot(const Harness& harness, const std::string& path, engine::Image& image,
                    std::string& error) {
    if (!harness.screenshot(path)) {
        error = "no screenshot written to " + path;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    return engine::currentPlatform().images->decode(bytes, image, error);
}

engine::Image shootForReview(Harness& harness, const std::string& folder, const std::string& name) {
    harness.step();
    std::filesystem::create_directories(folder);
    engine::Image image;
    std::string error;
    if (!takeScreenshot(harness, folder + "/" + name, image, error)) {
        // ADD_FAILURE() records the failure without returning, so the caller still gets an image.
        ADD_FAILURE() << error;
    }
    return image;
}
