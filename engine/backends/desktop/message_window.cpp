/*
 * Puts an error text in a blocking SDL message box, after two checks that return false before SDL
 * is touched.
 */
#include "backends/message_window.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/log.h"

namespace engine {

bool showInWindowWithoutTerminal(const std::string& title, const std::string& text) {
    if (::isatty(STDERR_FILENO) != 0) {
        return false;
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        return false;
    }
    // The null parent lets the box appear without any game window.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0) {
        logf("the message cannot be shown in a window: %s", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
