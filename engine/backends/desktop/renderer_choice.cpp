/*
 * Orders the renderer names to try for a window, and asks an X11 display whether it offers direct
 * rendering, which decides if OpenGL or software goes first.
 */
#include "backends/renderer_choice.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <initializer_list>

namespace engine {

std::vector<std::string> rendererChoices(std::string_view asked, bool gpuReachable) {
    std::vector<std::string> choices;
    if (!asked.empty()) {
        choices.emplace_back(asked);
    }
    const std::initializer_list<const char*> withGpu = {"opengl", "opengles2", "software"};
    const std::initializer_list<const char*> withoutGpu = {"software", "opengl", "opengles2"};
    for (const char* name : gpuReachable ? withGpu : withoutGpu) {
        // The asked name keeps first place without a repeat: "opengles2" with a GPU gives
        // opengles2, opengl, software.
        if (std::find(choices.begin(), choices.end(), name) == choices.end()) {
            choices.emplace_back(name);
        }
    }
    return choices;
}

bool displayReachesGpu(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL checks this version before filling info, so it must be set first.
    SDL_VERSION(&info.version);
    // Without X11 details nothing can be probed, so a GPU is assumed.
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int firstEvent = 0;
        int firstError = 0;
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &firstEvent, &firstError)) {
            return true;
        }
    }
    return false;
#else
    (void)window;
    return true;
#endif
}

}  // namespace engine
