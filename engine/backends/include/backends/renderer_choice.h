#pragma once

// Which of SDL's renderers the desktop window tries, in order, and what the
// display tells about that choice.

#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace engine {

// `asked` (SDL_RENDER_DRIVER) first when set, then SDL's OpenGL, GLES2 and
// software renderers. Where OpenGL cannot reach a GPU it would be a software
// rasteriser too, and a slow one to start (it loads a shader compiler before
// the first frame): the software renderer then comes first, drawing straight
// into the window's shared-memory image.
std::vector<std::string> rendererChoices(std::string_view asked, bool gpuReachable);

// Whether OpenGL on the window's display can reach a GPU. An X server that
// offers none of DRI3, DRI2 or NVIDIA's GLX leaves OpenGL to Mesa's software
// rasteriser (Xvfb, most VNC servers, a remote display). Other window
// systems, and a window SDL cannot describe, are taken to reach one.
bool displayReachesGpu(SDL_Window* window);

}  // namespace engine
