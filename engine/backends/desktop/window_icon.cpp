#include "backends/window_icon.h"

#include <SDL.h>

#include <string>

#include "backends/png_codec.h"
#include "engine/files.h"
#include "engine/log.h"

namespace engine {

void setWindowIcon(SDL_Window* window) {
    // Window managers scale the one picture they get; 64 px stays sharp in
    // title bars and task switchers alike.
    const std::string path = Files::shared().assetRoot() + "/res/icons/kelvara_64.png";
    std::string error;
    SDL_Surface* icon = loadPngSurface(path, error);
    if (icon == nullptr) {
        logf("no window icon: %s", error.c_str());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace engine
