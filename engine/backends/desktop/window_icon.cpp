#include "backends/window_icon.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

void setWindowIcon(SDL_Window* window) {
    // Window managers scale the one picture they get; 64 px stays sharp in
    // title bars and task switchers alike.
    const std::string path = Files::shared().assetRoot() + "/res/icons/kelvara_64.png";
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (icon == nullptr) {
        logf("no window icon: %s", IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace engine
