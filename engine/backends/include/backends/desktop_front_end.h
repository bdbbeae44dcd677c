#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl_input.h"
#include "backends/window_size.h"
#include "engine/application.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SdlDrawListRenderer;

struct DesktopOptions {
    std::optional<float> scale;  // replaces the zoom the game asks for (--scale)
    bool fullscreen = false;     // --fullscreen: the whole desktop
    // Runs when the connection to the X display is lost, after the window
    // size is kept; the process then ends with status 1 (backends/display_lost.h).
    std::function<void()> onDisplayLost = {};
};

// The SDL2 desktop window.
//
// Supports: a resizable, high-DPI aware window (layout from the renderer's
// output size in pixels) that opens at the largest zoom the display's
// height allows (or --scale, or the size it was last left at, kept in the
// settings store), full screen (--fullscreen, toggled by F11 and Alt+Enter),
// letterboxing (the game keeps the shape of the view it asked for; a window
// or screen of another shape shows it centred, with the backdrop image the
// game set, or black, around it; the frame size is the box's size), SDL's
// OpenGL renderer (then GLES2,
// then the software renderer as the fallback) with vsync, frames paced by
// vsync or by sleeping, mouse, fingers and keys as SdlInputMapper describes,
// focus and minimising as background / foreground, the system locale,
// screenshots read back from the renderer, saving before the end when the X
// display is lost.
// Lacks: text input, game controllers, several windows, repeat texture
// wrapping in the renderer (the draw list tiles instead).
//
// Main thread only. Owns SDL's video subsystem for its life.
class DesktopFrontEnd final : public FrontEnd {
public:
    explicit DesktopFrontEnd(DesktopOptions options = {});
    ~DesktopFrontEnd() override;

    bool createView(std::string_view title, float width, float height, float frameZoom) override;
    bool hasView() const override { return _window != nullptr; }
    // False, after one log line, when SDL's video could not start or found no
    // display (its offscreen or dummy driver, unless SDL_VIDEODRIVER asked
    // for it): such a window would never be seen.
    bool hasWindowSystem() const { return _videoReady; }
    void setTitle(std::string_view title) override;
    int frameWidth() const override { return _viewWidth; }
    int frameHeight() const override { return _viewHeight; }
    FrontEndEvents pollEvents(Stage& stage, double waitSeconds) override;
    void present(const DrawList& frame) override;
    bool saveScreenshot(const std::string& path) override;
    void setBackdrop(RefPtr<Texture> texture) override;
    double now() const override;
    void waitUntil(double time) override;

    // The SDL window; null without a view.
    SDL_Window* sdlWindow() const { return _window; }
    // The SDL renderer's name ("opengl", "opengles2", "software"), "" without a view.
    std::string rendererName() const;

    // The locale the user asks messages in (localeFromEnvironment, else SDL's preferred locales), or "".
    static std::string systemLocale();

private:
    // --scale, else the size the window was last left at, else the zoom that
    // suits the display.
    WindowSize initialSize(float width, float height, float frameZoom) const;
    void toggleFullscreen();
    static bool isFullscreenKey(const SDL_Event& event);
    // Remembers a new plain-window size; kept in the settings store once it
    // has rested (saveSettledWindowSize, each poll) or when the window closes.
    void noteWindowSize();
    void saveSettledWindowSize();
    void updateSizes();
    void handle(const SDL_Event& event, Stage& stage, FrontEndEvents& changes);

    DesktopOptions _options;
    bool _videoReady = false;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlDrawListRenderer> _drawer;
    float _aspect = 1;  // width / height of the view asked for
    // The game's box inside the drawable, in pixels.
    int _viewX = 0;
    int _viewY = 0;
    int _viewWidth = 0;
    int _viewHeight = 0;
    SdlInputMapper _input;
    std::vector<InputEvent> _mapped;
    const DrawList* _lastFrame = nullptr;  // the stage's list, valid until its next step
    std::optional<WindowSize> _unsavedSize;
    double _sizeChangedAt = 0;
};

}  // namespace engine
