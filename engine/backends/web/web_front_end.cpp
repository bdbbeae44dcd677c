#include "backends/web_front_end.h"

#include <SDL.h>
#include <emscripten.h>

#include "backends/offscreen_renderer.h"
#include "backends/sdl_draw_list_renderer.h"
#include "engine/log.h"
#include "engine/stage.h"

namespace engine {

WebFrontEnd::WebFrontEnd() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Keys reach the page too (the browser's own shortcuts keep working).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logf("no canvas: %s", SDL_GetError());
        return;
    }
    videoReady_ = true;
}

WebFrontEnd::~WebFrontEnd() {
    drawer_.reset();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (videoReady_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

bool WebFrontEnd::createView(std::string_view title, float width, float height, float frameZoom) {
    if (!videoReady_) {
        return false;
    }
    if (window_ != nullptr) {
        setTitle(title);
        return true;
    }
    // The page's CSS gives the canvas its size; SDL follows it because the
    // window is resizable. The size asked for only matters until then.
    const int w = std::max(1, static_cast<int>(width * frameZoom));
    const int h = std::max(1, static_cast<int>(height * frameZoom));
    const std::string name(title);
    window_ = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                               SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        logf("the canvas cannot be used: %s", SDL_GetError());
        return false;
    }
    renderer_ = createRendererByName(window_, "opengles2", true);
    if (renderer_ == nullptr) {
        logf("no WebGL renderer (%s); drawing in software", SDL_GetError());
        renderer_ = createRendererByName(window_, "software", false);
    }
    if (renderer_ == nullptr) {
        logf("no renderer for the canvas: %s", SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    drawer_ = std::make_unique<SdlDrawListRenderer>(renderer_);
    updateSizes();
    setTitle(title);
    logf("canvas %d x %d pixels", frameWidth_, frameHeight_);
    return true;
}

void WebFrontEnd::setTitle(std::string_view title) {
    if (!title.empty()) {
        const std::string name(title);
        SDL_SetWindowTitle(window_, name.c_str());
    }
}

void WebFrontEnd::updateSizes() {
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_, &frameWidth_, &frameHeight_);
    frameWidth_ = std::max(1, frameWidth_);
    frameHeight_ = std::max(1, frameHeight_);
    input_.setSizes(windowW, windowH, frameWidth_, frameHeight_);
}

void WebFrontEnd::pageVisibility(bool hidden) {
    if (hidden != hidden_) {
        hidden_ = hidden;
        hiddenChanged_ = true;
    }
}

void WebFrontEnd::backGesture() {
    ++backPresses_;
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
        mapped_.clear();
        if (!input_.map(event, mapped_, changes)) {
            continue;
        }
        if (changes.frameSizeChanged && window_ != nullptr) {
            updateSizes();
        }
        for (const InputEvent& e : mapped_) {
            stage.queueInput(e);
        }
    }
    // A closed tab ends the page; nothing asks the game to quit.
    changes.quit = false;
    if (hiddenChanged_) {
        hiddenChanged_ = false;
        (hidden_ ? changes.enteredBackground : changes.enteredForeground) = true;
    }
    for (; backPresses_ > 0; --backPresses_) {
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
    if (drawer_ == nullptr) {
        return;
    }
    drawer_->render(frame);
    SDL_RenderPresent(renderer_);
}

bool WebFrontEnd::saveScreenshot(const std::string& path) {
    logf("no screenshot \"%s\" in the browser: the page's own tools take them", path.c_str());
    return false;
}

double WebFrontEnd::now() const {
    return emscripten_get_now() / 1000.0;
}

void WebFrontEnd::waitUntil(double /*time*/) {}

std::string WebFrontEnd::browserLocale() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string first;
        if (locales[0].language != nullptr) {
            first = locales[0].language;
            if (locales[0].country != nullptr) {
                first += '_';
                first += locales[0].country;
            }
        }
        SDL_free(locales);
        return first;
    }
    return "";
}

}  // namespace engine
