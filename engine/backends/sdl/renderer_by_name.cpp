// Picking an SDL renderer by its driver's name: the desktop window, the
// offscreen renderer and the browser's canvas all ask for one.

#include <SDL.h>

#include <string_view>

#include "backends/offscreen_renderer.h"

namespace engine {

SDL_Renderer* createRendererByName(SDL_Window* window, const char* driver, bool vsync) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string_view(info.name) == driver) {
            const bool software = std::string_view(driver) == "software";
            const Uint32 flags = (software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED) |
                                 (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            return SDL_CreateRenderer(window, i, flags);
        }
    }
    return nullptr;
}

}  // namespace engine
