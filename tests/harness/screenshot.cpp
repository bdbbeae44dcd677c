#include "harness/screenshot.h"

#include <cmath>
#include <string>

#include "backends/offscreen_renderer.h"
#include "engine/log.h"
#include "harness/harness.h"

void useHeadlessScreenshots() {
    Harness::setScreenshotter([](const engine::DrawList& frame, const std::string& path) {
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
