/*
 * Lists the user's preferred locales in SDL's order, written as "en_US", or "en" without a
 * country; the list is empty when SDL reports none.
 */
#include "backends/sdl_locale.h"

#include <SDL.h>

namespace engine {

std::vector<std::string> sdlPreferredLocales() {
    std::vector<std::string> names;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) {
        return names;
    }
    // The array ends at an entry whose language is null.
    for (const SDL_Locale* l = locales; l->language != nullptr; ++l) {
        std::string name = l->language;
        if (l->country != nullptr) {
            name += '_';
            name += l->country;
        }
        names.push_back(std::move(name));
    }
    SDL_free(locales);
    return names;
}

}  // namespace engine
