#pragma once

struct SDL_Window;

namespace engine {

// Gives the window the program's icon, the one the desktop's launcher shows
// (res/icons/ under the asset root). A missing icon is logged and the window
// keeps the window system's default.
void setWindowIcon(SDL_Window* window);

}  // namespace engine
