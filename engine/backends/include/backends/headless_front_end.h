#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backends/offscreen_renderer.h"
#include "engine/application.h"
#include "engine/clock.h"

namespace engine {

// The front end without a window: frames are drawn by SDL's software
// renderer into an offscreen surface (OffscreenRenderer::Kind::Software),
// through the same draw-list renderer as the desktop, and can be written to
// PNG. The frame measures the design size times the zoom, like the window.
//
// Time: a FakeClock is installed as the engine's clock for the front end's
// life and moves exactly one frame interval per frame (waitUntil), so a run
// is reproducible and "the frame at 1 s" is the 61st frame at 60 per second.
// There is no input from outside: tests queue it on the stage. With
// `paceInRealTime` each frame also waits its interval on the real clock, so
// a headless program left running does not burn a processor; without it
// (tests, screenshots) frames follow each other at once.
//
// Supports: everything the draw list holds, screenshots. Lacks: input,
// windows, vsync (none needed). Main thread only; needs no display.
class HeadlessFrontEnd final : public FrontEnd {
public:
    // `scale` replaces the zoom that createView is asked for (the --scale flag).
    explicit HeadlessFrontEnd(std::optional<float> scale = std::nullopt, bool paceInRealTime = false);
    ~HeadlessFrontEnd() override;

    bool createView(std::string_view title, float width, float height, float frameZoom) override;
    bool hasView() const override { return _target != nullptr; }
    void setTitle(std::string_view title) override { _title = title; }
    const std::string& title() const { return _title; }
    int frameWidth() const override { return _target != nullptr ? _target->width() : 0; }
    int frameHeight() const override { return _target != nullptr ? _target->height() : 0; }
    FrontEndEvents pollEvents(Stage& stage, double waitSeconds) override;
    void present(const DrawList& frame) override;
    bool saveScreenshot(const std::string& path) override;
    double now() const override;
    void waitUntil(double time) override;

    // The offscreen frame (null before createView), to probe pixels.
    OffscreenRenderer* target() { return _target.get(); }
    FakeClock& clock() { return _clock; }

private:
    std::optional<float> _scale;
    bool _paceInRealTime;
    std::string _title;
    FakeClock _clock;
    ScopedClock _installedClock;
    double _start;
    std::unique_ptr<OffscreenRenderer> _target;
};

}  // namespace engine
