/*
 * Runs the engine's view on a browser canvas through SDL. createView builds the window, renderer
 * and drawer in that order, and present draws nothing until it has succeeded. The page reports
 * visibility changes and back presses through small setters that only record them; the next
 * pollEvents turns them into events, alongside the SDL input it maps and queues on the stage.
 */
#include "backends/web_front_end.h"

#include <SDL.h>
#include <emscripten.h>

#include "backends/offscreen_renderer.h"
#include "backends/sdl_draw_list_renderer.h"
#include "backends/sdl_locale.h"
#include "engine/log.h"
#include "engine/stage.h"

namespace engine {

WebFrontEnd::WebFrontEnd() {
    // Touches also arrive as mouse events, but the mouse makes no touch events.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Keys reach the page too (the browser's own shortcuts keep working).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logf("no canvas: %s", SDL_GetError());
        return;
    }
    _videoReady = true;
}

// Tears down in reverse order of creation, since the drawer uses the renderer and the renderer
// belongs to the window. The subsystems are quit only if the constructor managed to start them.
WebFrontEnd::~WebFrontEnd() {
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
}

bool WebFrontEnd::createView(std::string_view title, float width, float height, float frameZoom) {
    if (!_videoReady) {
        return false;
    }
    // A repeated call keeps the existing canvas and changes only the title; the size and zoom are
    // ignored.
    if (_window != nullptr) {
        setTitle(title);
        return true;
    }
    // The page's CSS gives the canvas its size; SDL follows it because the
    // window is resizable. The size asked for only matters until then.
    const int w = std::max(1, static_cast<int>(width * frameZoom));
    const int h = std::max(1, static_cast<int>(height * frameZoom));
    const std::string name(title);
    _window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                               SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (_window == nullptr) {
        logf("the canvas cannot be used: %s", SDL_GetError());
        return false;
    }
    _renderer = createRendererByName(_window, "opengles2", true);
    if (_renderer == nullptr) {
        logf("no WebGL renderer (%s); drawing in software", SDL_GetError());
        _renderer = createRendererByName(_window, "software", false);
    }
    if (_renderer == nullptr) {
        logf("no renderer for the canvas: %s", SDL_GetError());
        // Clearing the window lets a later call try again from the start; left set, it would take
        // the early return above and report success without a renderer.
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    _drawer = std::make_unique<SdlDrawListRenderer>(_renderer);
    _drawer->setReleasesPixels(true);  // the window's renderer is the only one
    updateSizes();
    setTitle(title);
    logf("canvas %d x %d pixels", _frameWidth, _frameHeight);
    return true;
}

void WebFrontEnd::setTitle(std::string_view title) {
    if (!title.empty()) {
        const std::string name(title);
        SDL_SetWindowTitle(_window, name.c_str());
    }
}

// Needs both the window and the renderer. The window size is in screen coordinates and the output
// size in pixels, so the two differ on a high-density screen; the input mapper gets both. The
// frame is kept at 1 x 1 or more even when the canvas has collapsed to nothing.
void WebFrontEnd::updateSizes() {
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    SDL_GetRendererOutputSize(_renderer, &_frameWidth, &_frameHeight);
    _frameWidth = std::max(1, _frameWidth);
    _frameHeight = std::max(1, _frameHeight);
    _input.setSizes(windowW, windowH, _frameWidth, _frameHeight);
}

void WebFrontEnd::pageVisibility(bool hidden) {
    // Only a real change is noted, and only the latest state is kept: hidden and shown again
    // between two polls is reported as a single enteredForeground.
    if (hidden != _hidden) {
        _hidden = hidden;
        _hiddenChanged = true;
    }
}

void WebFrontEnd::backGesture() {
    // A count rather than a flag, so that several presses between two polls all reach the stage.
    ++_backPresses;
}

FrontEndEvents WebFrontEnd::pollEvents(Stage& stage, double /*waitSeconds*/) {
    stage.setMouseEmulatesTouch(false);
    FrontEndEvents changes;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
             event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
             event.window.event == SDL_WINDOWEVENT_HIDDEN || event.window.event == SDL_WINDOWEVENT_SHOWN)) {
            continue;  // visibility comes from the page itself, see pageVisibility()
        }
        _mapped.clear();
        if (!_input.map(event, _mapped, changes)) {
            continue;
        }
        // Done inside the loop so that the events still waiting are mapped with the new sizes.
        if (changes.frameSizeChanged && _window != nullptr) {
            updateSizes();
        }
        for (const InputEvent& e : _mapped) {
            stage.queueInput(e);
        }
    }
    // A closed tab ends the page; nothing asks the game to quit.
    changes.quit = false;
    if (_hiddenChanged) {
        _hiddenChanged = false;
        (_hidden ? changes.enteredBackground : changes.enteredForeground) = true;
    }
    // Each press becomes a full key down and key up pair, so two presses queue down, up, down, up
    // and no key stays held.
    for (; _backPresses > 0; --_backPresses) {
        InputEvent e;
        e.type = InputEvent::Type::KeyDown;
        e.key = KeyCode::Back;
        stage.queueInput(e);
        e.type = InputEvent::Type::KeyUp;
        stage.queueInput(e);
    }
    return changes;
}

void WebFrontEnd::present(const DrawList& frame) {
    if (_drawer == nullptr) {
        return;
    }
    _drawer->render(frame);
    SDL_RenderPresent(_renderer);
}

bool WebFrontEnd::saveScreenshot(const std::string& path) {
    logf("no screenshot \"%s\" in the browser: the page's own tools take them", path.c_str());
    return false;
}

double WebFrontEnd::now() const {
    // The browser's clock counts milliseconds: 1500 becomes 1.5 seconds.
    return emscripten_get_now() / 1000.0;
}

// Returns at once because the browser's own loop paces the frames and must not be blocked.
void WebFrontEnd::waitUntil(double /*time*/) {}

std::vector<std::string> WebFrontEnd::browserLocales() {
    return sdlPreferredLocales();
}

}  // namespace engine
