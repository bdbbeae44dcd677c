/*
 * Draws frames into an offscreen target and keeps time on a clock that it moves itself. createView
 * makes the target that present draws into and saveScreenshot reads. Within this class time moves
 * only in waitUntil, which pollEvents also uses for its wait.
 */
#include "backends/headless_front_end.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/log.h"

namespace engine {

HeadlessFrontEnd::HeadlessFrontEnd(std::optional<float> scale, bool paceInRealTime)
    : _scale(scale),
      _paceInRealTime(paceInRealTime),
      _installedClock(_clock),
      _start(_clock.wallTime().toSeconds()) {}

HeadlessFrontEnd::~HeadlessFrontEnd() = default;

bool HeadlessFrontEnd::createView(std::string_view title, float width, float height, float frameZoom) {
    const float zoom = _scale.value_or(frameZoom);
    // Halves round up and the result is at least 1: width 5 at zoom 0.5 gives 3, width 1 at zoom
    // 0.25 gives 1.
    const int w = std::max(1, static_cast<int>(std::lround(width * zoom)));
    const int h = std::max(1, static_cast<int>(std::lround(height * zoom)));
    _title = title;
    std::string whyNot;
    _target = OffscreenRenderer::create(OffscreenRenderer::Kind::Software, w, h, whyNot);
    if (_target == nullptr) {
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
    if (_target != nullptr) {
        _target->render(frame);
        _target->finish();
    }
}

bool HeadlessFrontEnd::saveScreenshot(const std::string& path) {
    if (_target == nullptr) {
        log("no frame to save: the offscreen view was never made");
        return false;
    }
    return _target->savePng(path);
}

double HeadlessFrontEnd::now() const {
    return _clock.wallTime().toSeconds() - _start;
}

void HeadlessFrontEnd::waitUntil(double time) {
    const double ahead = time - now();
    // A time already reached changes nothing, so the clock is not stepped back.
    if (ahead > 0) {
        if (_paceInRealTime) {
            // The gap is measured on the fake clock, so real time spent drawing is not deducted
            // from the sleep.
            std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        }
        _clock.advance(ahead);
    }
}

}  // namespace engine
