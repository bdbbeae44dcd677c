#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/sdl_input.h"
#include "engine/application.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SdlDrawListRenderer;

// The browser page's canvas, through SDL2's Emscripten video driver.
//
// The page sizes the canvas with CSS (the whole screen in portrait, a
// portrait box on a wide screen); the frame is the canvas's drawable size in
// device pixels, so the game fills it with no bars of its own. Input as
// SdlInputMapper describes (fingers, mouse, keys), plus the browser's back
// gesture as KeyCode::Back (backGesture()). The page being hidden or shown
// is the background / foreground (pageVisibility()); focus moving to another
// element of the page is not. WebGL through SDL's GLES2 renderer.
//
// Never waits: the browser calls the frame loop once per animation frame, so
// pollEvents() ignores its wait and waitUntil() returns at once.
// Lacks: screenshots (the browser test takes them from outside), sound
// (handled by the platform), several canvases. Main thread only.
class WebFrontEnd final : public FrontEnd {
public:
    WebFrontEnd();
    ~WebFrontEnd() override;

    bool createView(std::string_view title, float width, float height, float frameZoom) override;
    bool hasView() const override { return window_ != nullptr; }
    void setTitle(std::string_view title) override;
    int frameWidth() const override { return frameWidth_; }
    int frameHeight() const override { return frameHeight_; }
    FrontEndEvents pollEvents(Stage& stage, double waitSeconds) override;
    void present(const DrawList& frame) override;
    bool saveScreenshot(const std::string& path) override;
    double now() const override;
    void waitUntil(double time) override;

    // The page was hidden (true) or shown again (false): reported by the
    // next poll as going to the background / coming back.
    void pageVisibility(bool hidden);
    // The browser's back gesture: a Back key press at the next poll.
    void backGesture();

    // The browser's preferred language as "ll_CC" or "ll", "" when unknown.
    static std::string browserLocale();

private:
    void updateSizes();

    bool videoReady_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawListRenderer> drawer_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    SdlInputMapper input_;
    std::vector<InputEvent> mapped_;
    bool hiddenChanged_ = false;
    bool hidden_ = false;
    int backPresses_ = 0;
};

}  // namespace engine
