/*
 * Draws frames with no visible window, either into a surface in memory or through OpenGL on a
 * hidden window, and reads their pixels back. create() picks one of the two; a null _surface marks
 * the OpenGL case for the later methods. pixel() and savePng() both go through readBack(), which
 * completes the queued drawing first.
 */
#include "backends/offscreen_renderer.h"

#include <SDL.h>

#include "backends/sdl_draw_list_renderer.h"
#include "backends/software_gl.h"
#include "engine/log.h"

namespace engine {

// The caller owns the returned surface and must free it; null, after a log line, on failure.
SDL_Surface* readRendererPixels(SDL_Renderer* renderer, int width, int height) {
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (copy == nullptr) {
        logf("the frame cannot be read back: %s", SDL_GetError());
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, copy->pixels, copy->pitch) != 0) {
        logf("the frame cannot be read back: %s", SDL_GetError());
        SDL_FreeSurface(copy);
        return nullptr;
    }
    return copy;
}

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::create(Kind kind, int width, int height,
                                                             std::string& whyNot) {
    // An early return below destroys r, whose destructor releases just what was set up by then.
    std::unique_ptr<OffscreenRenderer> r(new OffscreenRenderer());
    r->_width = width;
    r->_height = height;
    if (kind == Kind::Software) {
        r->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (r->_surface != nullptr) {
            r->_renderer = SDL_CreateSoftwareRenderer(r->_surface);
        }
    } else {
        sizeSoftwareGlThreads();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            whyNot = std::string("no display: ") + SDL_GetError();
            return nullptr;
        }
        // Set only after the subsystem started, so that the destructor's quit is paired with a
        // successful start.
        r->_videoInitialised = true;
        r->_window =
            SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (r->_window != nullptr) {
            r->_renderer = createRendererByName(r->_window, "opengl", false);
        }
    }
    if (r->_renderer == nullptr) {
        whyNot = std::string("no renderer: ") + SDL_GetError();
        return nullptr;
    }
    r->_drawer = std::make_unique<SdlDrawListRenderer>(r->_renderer);
    return r;
}

OffscreenRenderer::~OffscreenRenderer() {
    // Reverse order of creation: the drawer uses the renderer, and the renderer draws to the
    // window or surface.
    _drawer.reset();
    if (_renderer != nullptr) {
        SDL_DestroyRenderer(_renderer);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
    if (_surface != nullptr) {
        SDL_FreeSurface(_surface);
    }
    if (_videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::string OffscreenRenderer::name() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(_renderer, &info) == 0 ? info.name : "";
}

int OffscreenRenderer::render(const DrawList& frame) {
    return _drawer->render(frame);
}

void OffscreenRenderer::finish() {
    // SDL queues draw calls; the flush runs them, which in the software case leaves the finished
    // pixels in _surface.
    SDL_RenderFlush(_renderer);
    if (_surface == nullptr) {
        // Reading a pixel back waits for the GPU (or llvmpipe) to finish.
        Uint32 one = 0;
        const SDL_Rect rect{0, 0, 1, 1};
        SDL_RenderReadPixels(_renderer, &rect, SDL_PIXELFORMAT_RGBA32, &one, 4);
    }
}

// Gives _surface itself in the software case and a fresh copy otherwise, so callers free the
// result only when it differs from _surface.
SDL_Surface* OffscreenRenderer::readBack() {
    finish();
    return _surface != nullptr ? _surface : readRendererPixels(_renderer, _width, _height);
}

// Gives 0 outside the frame or when reading fails, the same value as a fully transparent black
// pixel.
uint32_t OffscreenRenderer::pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return 0;
    }
    SDL_Surface* pixels = readBack();
    if (pixels == nullptr) {
        return 0;
    }
    const auto* p = static_cast<const uint8_t*>(pixels->pixels) + static_cast<ptrdiff_t>(y) * pixels->pitch +
                    static_cast<ptrdiff_t>(x) * 4;
    // RGBA32 keeps the bytes in R, G, B, A order on every machine, so opaque red (255, 0, 0, 255)
    // gives 0xFF0000FF.
    const uint32_t rgba =
        (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    if (pixels != _surface) {
        SDL_FreeSurface(pixels);
    }
    return rgba;
}

bool OffscreenRenderer::savePng(const std::string& path) {
    SDL_Surface* pixels = readBack();
    if (pixels == nullptr) {
        return false;
    }
    const bool ok = savePngFile(pixels, path);
    if (pixels != _surface) {
        SDL_FreeSurface(pixels);
    }
    return ok;
}

}  // namespace engine
