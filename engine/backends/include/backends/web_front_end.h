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
    bool hasView() const override { return _window != nullptr; }
    void setTitle(std::string_view title) override;
    int frameWidth() const override { return _frameWidth; }
    int frameHeight() const override { return _frameHeight; }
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

    // The browser's preferred languages (navigator.languages) as "ll_CC" or
    // "ll", most wanted first.
    static std::vector<std::string> browserLocales();

private:
    void updateSizes();

    bool _videoReady = false;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlDrawListRenderer> _drawer;
    int _frameWidth = 0;
    int _frameHeight = 0;
    SdlInputMapper _input;
    std::vector<InputEvent> _mapped;
    bool _hiddenChanged = false;
    bool _hidden = false;
    int _backPresses = 0;
};

}  // namespace engine
