#include "backends/desktop_front_end.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "backends/display_lost.h"
#include "backends/locale_environment.h"
#include "backends/offscreen_renderer.h"
#include "backends/renderer_choice.h"
#include "backends/sdl_audio.h"
#include "backends/sdl_draw_list_renderer.h"
#include "backends/sdl_locale.h"
#include "backends/software_gl.h"
#include "backends/window_icon.h"
#include "backends/window_size.h"
#include "engine/detached.h"
#include "engine/log.h"
#include "engine/stage.h"

namespace engine {
namespace {

// The renderer named by SDL_RENDER_DRIVER, or "" when none is.
std::string askedRenderer() {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return asked != nullptr ? asked : "";
}

// A window made for OpenGL from the start: SDL would otherwise destroy and
// map it again when the first OpenGL renderer is made for it.
bool wantsOpenGlWindow(const std::string& renderer) {
    return renderer == "opengl" || renderer == "opengles2";
}

SDL_Renderer* createRenderer(SDL_Window* window, const std::vector<std::string>& choices) {
    for (const std::string& wanted : choices) {
        const bool software = wanted == "software";
        if (SDL_Renderer* r = createRendererByName(window, wanted.c_str(), !software)) {
            return r;
        }
        logf("no %s renderer here (%s); trying the next", wanted.c_str(), SDL_GetError());
    }
    return nullptr;
}

}  // namespace

DesktopFrontEnd::DesktopFrontEnd(DesktopOptions options) : _options(options) {
    sizeSoftwareGlThreads();
    // Touches become fingers, mouse events stay mouse events: the input
    // mapper does its own mouse-to-touch mapping.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    constexpr const char* kNoDisplay =
        "no display to open the window on (set DISPLAY or WAYLAND_DISPLAY, or run with --headless)";
    const bool driverChosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
#ifdef __linux__
    // Probing the window systems without any display only adds their noise.
    if (!driverChosen && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        log(kNoDisplay);
        return;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logf("no window system: %s", SDL_GetError());
        return;
    }
    // With no display it can reach SDL falls back to a driver that shows
    // nothing; the program would run unseen until killed.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver != nullptr ? driver : "";
    if (!driverChosen && (name == "offscreen" || name == "dummy")) {
        log(kNoDisplay);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    _videoReady = true;
    if (name == "x11") {
        saveWhenDisplayIsLost([this] {
            if (_unsavedSize) {
                saveWindowSize(*_unsavedSize);
            }
            if (_options.onDisplayLost) {
                _options.onDisplayLost();
            }
        });
    }
}

DesktopFrontEnd::~DesktopFrontEnd() {
    if (_videoReady) {
        saveWhenDisplayIsLost({});
    }
    if (_unsavedSize) {
        saveWindowSize(*_unsavedSize);  // the program is ending: no frame to keep smooth
    }
    _drawer.reset();
    if (_renderer != nullptr) {
        SDL_DestroyRenderer(_renderer);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
    if (_videoReady) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    SdlAudio::quitSubsystemsLeftByFailedOpens();  // with the window gone, its wait goes unseen
}

bool DesktopFrontEnd::createView(std::string_view title, float width, float height, float frameZoom) {
    if (!_videoReady) {
        return false;
    }
    if (_window != nullptr) {
        setTitle(title);
        return true;
    }
    const WindowSize size = initialSize(width, height, frameZoom);
    const std::string name(title);
    const Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE |
                         (_options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    auto open = [&](Uint32 extra) {
        return SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                size.height, flags | extra);
    };
    const std::string asked = askedRenderer();
    std::vector<std::string> renderers = rendererChoices(asked, true);
    if (asked.empty() && std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
        // A plain window, not shown yet, asks the display whether OpenGL could
        // reach a GPU; it is kept for the software renderer, and dropped unseen
        // for an OpenGL one.
        _window = open(SDL_WINDOW_HIDDEN);
        if (_window != nullptr && !displayReachesGpu(_window)) {
            renderers = rendererChoices(asked, false);
            // Straight into the window's image: SDL would otherwise put the
            // frame through an OpenGL texture, loading OpenGL after all.
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        } else if (_window != nullptr) {
            SDL_DestroyWindow(_window);
            _window = nullptr;
        }
    }
    // The context the game asks for: 8 bits per colour channel and alpha, a
    // 24-bit depth and an 8-bit stencil buffer.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (_window == nullptr && wantsOpenGlWindow(renderers.front())) {
        _window = open(SDL_WINDOW_OPENGL);
        if (_window == nullptr) {
            // No OpenGL on this video driver: a plain window for the software renderer.
            logf("no OpenGL window here (%s); opening a plain one", SDL_GetError());
        }
    }
    if (_window == nullptr) {
        _window = open(0);
    }
    if (_window == nullptr) {
        logf("the window cannot be opened: %s", SDL_GetError());
        return false;
    }
    setWindowIcon(_window);
    _renderer = createRenderer(_window, renderers);
    if (_renderer == nullptr) {
        logf("no renderer for the window: %s", SDL_GetError());
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    SDL_ShowWindow(_window);  // it may have been made hidden, to ask the display
    _drawer = std::make_unique<SdlDrawListRenderer>(_renderer);
    _drawer->setReleasesPixels(true);  // the window's renderer is the only one
    _aspect = width / height;
    updateSizes();
    logf("window %d x %d (game %d x %d pixels), %s renderer", size.width, size.height, _viewWidth,
         _viewHeight, rendererName().c_str());
    return true;
}

WindowSize DesktopFrontEnd::initialSize(float width, float height, float frameZoom) const {
    auto zoomed = [&](float zoom) {
        return WindowSize{std::max(1, static_cast<int>(std::lround(width * zoom))),
                          std::max(1, static_cast<int>(std::lround(height * zoom)))};
    };
    if (_options.scale) {
        return zoomed(*_options.scale);
    }
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) {
        return loadWindowSize({}).value_or(zoomed(frameZoom));
    }
    const WindowSize usable{bounds.w, bounds.h};
    return loadWindowSize(usable).value_or(zoomed(chooseWindowZoom(width, height, usable)));
}

void DesktopFrontEnd::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        logf("full screen cannot be switched: %s", SDL_GetError());
    }
}

void DesktopFrontEnd::noteWindowSize() {
    if ((SDL_GetWindowFlags(_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) {
        return;  // the size to come back to is the one of the plain window
    }
    WindowSize size;
    SDL_GetWindowSize(_window, &size.width, &size.height);
    _unsavedSize = size;
    _sizeChangedAt = now();
}

void DesktopFrontEnd::saveSettledWindowSize() {
    // A drag resizes many times; the size is kept once it has rested.
    constexpr double kSettleSeconds = 0.5;
    if (!_unsavedSize || now() - _sizeChangedAt < kSettleSeconds) {
        return;
    }
    const WindowSize size = *_unsavedSize;
    _unsavedSize.reset();
    runDetached([size] { saveWindowSize(size); });
}

void DesktopFrontEnd::setBackdrop(RefPtr<Texture> texture) {
    if (_drawer != nullptr) {
        _drawer->setBackdrop(std::move(texture));
    }
}

void DesktopFrontEnd::setTitle(std::string_view title) {
    if (_window != nullptr) {
        const std::string name(title);
        SDL_SetWindowTitle(_window, name.c_str());
    }
}

std::string DesktopFrontEnd::rendererName() const {
    SDL_RendererInfo info;
    if (_renderer == nullptr || SDL_GetRendererInfo(_renderer, &info) != 0) {
        return "";
    }
    return info.name;
}

void DesktopFrontEnd::updateSizes() {
    int windowW = 0;
    int windowH = 0;
    int drawableW = 0;
    int drawableH = 0;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    SDL_GetRendererOutputSize(_renderer, &drawableW, &drawableH);
    // The whole window when it is of the game's shape or narrower (the game
    // lays itself out for a taller screen, as on a taller phone); in a wider
    // one, the largest box of the game's shape, centred.
    _viewWidth = drawableW;
    _viewHeight = drawableH;
    if (static_cast<float>(drawableW) > static_cast<float>(drawableH) * _aspect) {
        _viewWidth = static_cast<int>(std::lround(static_cast<float>(drawableH) * _aspect));
    }
    _viewWidth = std::max(1, _viewWidth);
    _viewHeight = std::max(1, _viewHeight);
    _viewX = (drawableW - _viewWidth) / 2;
    _viewY = (drawableH - _viewHeight) / 2;
    _input.setSizes(windowW, windowH, drawableW, drawableH, _viewX, _viewY);
}

bool DesktopFrontEnd::isFullscreenKey(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) {
        return false;
    }
    const SDL_Keycode key = event.key.keysym.sym;
    const bool altEnter =
        (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) != 0;
    return key == SDLK_F11 || altEnter;
}

void DesktopFrontEnd::handle(const SDL_Event& event, Stage& stage, FrontEndEvents& changes) {
    // The window's own keys: the game hears neither half of them (Alt+Enter
    // would otherwise also be the game's Return).
    if (_window != nullptr && isFullscreenKey(event)) {
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
            toggleFullscreen();
        }
        return;
    }
    if (_window != nullptr && event.type == SDL_WINDOWEVENT &&
        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        noteWindowSize();
    }
    _mapped.clear();
    if (!_input.map(event, _mapped, changes)) {
        return;
    }
    if (changes.frameSizeChanged && _window != nullptr) {
        updateSizes();
    }
    for (const InputEvent& e : _mapped) {
        stage.queueInput(e);
    }
}

FrontEndEvents DesktopFrontEnd::pollEvents(Stage& stage, double waitSeconds) {
    // The mapper makes the mouse's touch itself, so the stage must not make a second one.
    stage.setMouseEmulatesTouch(false);
    FrontEndEvents changes;
    SDL_Event event;
    if (waitSeconds > 0 && SDL_WaitEventTimeout(&event, static_cast<int>(waitSeconds * 1000)) != 0) {
        handle(event, stage, changes);
    }
    while (SDL_PollEvent(&event) != 0) {
        handle(event, stage, changes);
    }
    saveSettledWindowSize();
    return changes;
}

void DesktopFrontEnd::present(const DrawList& frame) {
    if (_drawer == nullptr) {
        return;
    }
    const SDL_Rect view{_viewX, _viewY, _viewWidth, _viewHeight};
    SDL_RenderSetViewport(_renderer, &view);
    _drawer->render(frame);
    SDL_RenderPresent(_renderer);
    _lastFrame = &frame;
}

bool DesktopFrontEnd::saveScreenshot(const std::string& path) {
    if (_renderer == nullptr) {
        log("no frame to save: the window was never opened");
        return false;
    }
    // After a present the back buffer's content is undefined, so the last
    // frame is drawn once more, read back, and shown again.
    if (_lastFrame != nullptr) {
        _drawer->render(*_lastFrame);
    }
    SDL_Surface* shot =
        readRendererPixels(_renderer, _viewWidth, _viewHeight);  // the viewport: the game's box
    const bool ok = shot != nullptr && savePngFile(shot, path);
    SDL_FreeSurface(shot);
    SDL_RenderPresent(_renderer);
    return ok;
}

double DesktopFrontEnd::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void DesktopFrontEnd::waitUntil(double time) {
    // Vsync has usually used up the frame already; otherwise sleep the rest,
    // leaving the last millisecond to the scheduler's rounding.
    const double left = time - now();
    if (left > 0.001) {
        SDL_Delay(static_cast<Uint32>(left * 1000));
    }
}

std::string DesktopFrontEnd::systemLocale() {
    // SDL reads LANG before LANGUAGE and neither LC_ALL nor LC_MESSAGES; it
    // is asked only where the environment says nothing (on systems that keep
    // the language elsewhere).
    if (std::string locale = localeFromEnvironment([](const char* name) { return std::getenv(name); });
        !locale.empty()) {
        return locale;
    }
    const std::vector<std::string> preferred = sdlPreferredLocales();
    return preferred.empty() ? "" : preferred.front();
}

}  // namespace engine
