#include "backends/headless_front_end.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "backends/sdl_draw_list_renderer.h"
#include "engine/log.h"
#include "engine/stage.h"

namespace engine {

HeadlessFrontEnd::HeadlessFrontEnd(std::optional<float> scale)
    : scale_(scale), installedClock_(clock_), start_(clock_.wallTime().toSeconds()) {}

HeadlessFrontEnd::~HeadlessFrontEnd() {
    drawer_.reset();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
}

bool HeadlessFrontEnd::createView(std::string_view title, float width, float height, float frameZoom) {
    const float zoom = scale_.value_or(frameZoom);
    const int w = std::max(1, static_cast<int>(std::lround(width * zoom)));
    const int h = std::max(1, static_cast<int>(std::lround(height * zoom)));
    title_ = title;
    drawer_.reset();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_ != nullptr) {
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (renderer_ == nullptr) {
        logf("the offscreen frame of %d x %d pixels cannot be made: %s", w, h, SDL_GetError());
        if (surface_ != nullptr) {
            SDL_FreeSurface(surface_);
            surface_ = nullptr;
        }
        return false;
    }
    drawer_ = std::make_unique<SdlDrawListRenderer>(renderer_);
    return true;
}

int HeadlessFrontEnd::frameWidth() const {
    return surface_ != nullptr ? surface_->w : 0;
}

int HeadlessFrontEnd::frameHeight() const {
    return surface_ != nullptr ? surface_->h : 0;
}

FrontEndEvents HeadlessFrontEnd::pollEvents(Stage&, double waitSeconds) {
    // No window system: a stopped frame loop just lets virtual time pass.
    if (waitSeconds > 0) {
        clock_.advance(waitSeconds);
    }
    return {};
}

void HeadlessFrontEnd::present(const DrawList& frame) {
    if (drawer_ != nullptr) {
        drawer_->render(frame);
        SDL_RenderFlush(renderer_);
    }
}

bool HeadlessFrontEnd::saveScreenshot(const std::string& path) {
    if (surface_ == nullptr) {
        log("no frame to save: the offscreen view was never made");
        return false;
    }
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        logf("the screenshot %s cannot be written: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

bool HeadlessFrontEnd::renderToPng(const DrawList& frame, const std::string& path) {
    present(frame);
    return saveScreenshot(path);
}

uint32_t HeadlessFrontEnd::pixel(int x, int y) const {
    if (surface_ == nullptr || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
        return 0;
    }
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) +
                    static_cast<ptrdiff_t>(y) * surface_->pitch + static_cast<ptrdiff_t>(x) * 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

double HeadlessFrontEnd::now() const {
    return clock_.wallTime().toSeconds() - start_;
}

void HeadlessFrontEnd::waitUntil(double time) {
    const double ahead = time - now();
    if (ahead > 0) {
        clock_.advance(ahead);
    }
}

}  // namespace engine
