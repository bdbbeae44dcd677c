#include "backends/headless_front_end.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/log.h"

namespace engine {

HeadlessFrontEnd::HeadlessFrontEnd(std::optional<float> scale, bool paceInRealTime)
    : scale_(scale),
      paceInRealTime_(paceInRealTime),
      installedClock_(clock_),
      start_(clock_.wallTime().toSeconds()) {}

HeadlessFrontEnd::~HeadlessFrontEnd() = default;

bool HeadlessFrontEnd::createView(std::string_view title, float width, float height, float frameZoom) {
    const float zoom = scale_.value_or(frameZoom);
    const int w = std::max(1, static_cast<int>(std::lround(width * zoom)));
    const int h = std::max(1, static_cast<int>(std::lround(height * zoom)));
    title_ = title;
    std::string whyNot;
    target_ = OffscreenRenderer::create(OffscreenRenderer::Kind::Software, w, h, whyNot);
    if (target_ == nullptr) {
        logf("the offscreen frame of %d x %d pixels cannot be made: %s", w, h, whyNot.c_str());
        return false;
    }
    return true;
}

FrontEndEvents HeadlessFrontEnd::pollEvents(Stage&, double waitSeconds) {
    // No window system: a stopped frame loop just lets time pass.
    if (waitSeconds > 0) {
        waitUntil(now() + waitSeconds);
    }
    return {};
}

void HeadlessFrontEnd::present(const DrawList& frame) {
    if (target_ != nullptr) {
        target_->render(frame);
        target_->finish();
    }
}

bool HeadlessFrontEnd::saveScreenshot(const std::string& path) {
    if (target_ == nullptr) {
        log("no frame to save: the offscreen view was never made");
        return false;
    }
    return target_->savePng(path);
}

double HeadlessFrontEnd::now() const {
    return clock_.wallTime().toSeconds() - start_;
}

void HeadlessFrontEnd::waitUntil(double time) {
    const double ahead = time - now();
    if (ahead > 0) {
        if (paceInRealTime_) {
            std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        }
        clock_.advance(ahead);
    }
}

}  // namespace engine
