#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/application.h"
#include "engine/clock.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SdlDrawListRenderer;

// The front end without a window: frames are drawn by SDL's software
// renderer into an offscreen surface, through the same draw-list renderer
// as the desktop, and can be written to PNG.
//
// Time: a FakeClock is installed as the engine's clock for the front end's
// life and moves exactly one frame interval per frame (waitUntil), so a run
// is reproducible and "the frame at 1 s" is the 61st frame at 60 per second.
// There is no input from outside: tests queue it on the stage.
//
// Main thread only. Needs no display and no SDL video driver.
class HeadlessFrontEnd final : public FrontEnd {
public:
    // `scale` replaces the zoom that createView is asked for (the --scale flag).
    explicit HeadlessFrontEnd(std::optional<float> scale = std::nullopt);
    ~HeadlessFrontEnd() override;

    bool createView(std::string_view title, float width, float height, float frameZoom) override;
    bool hasView() const override { return surface_ != nullptr; }
    void setTitle(std::string_view title) override { title_ = title; }
    const std::string& title() const { return title_; }
    int frameWidth() const override;
    int frameHeight() const override;
    FrontEndEvents pollEvents(Stage& stage, double waitSeconds) override;
    void present(const DrawList& frame) override;
    bool saveScreenshot(const std::string& path) override;
    double now() const override;
    void waitUntil(double time) override;

    // Draws `frame` and writes it to `path` as PNG: the screenshot of any
    // draw list, for tests. False after a log line.
    bool renderToPng(const DrawList& frame, const std::string& path);
    // The RGBA colour of a pixel of the last presented frame (x, y in pixels,
    // y down); 0 outside the frame.
    uint32_t pixel(int x, int y) const;

    FakeClock& clock() { return clock_; }

private:
    std::optional<float> scale_;
    std::string title_;
    FakeClock clock_;
    ScopedClock installedClock_;
    double start_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawListRenderer> drawer_;
};

}  // namespace engine
