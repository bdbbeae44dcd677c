/*
 * Returns the user's first preferred locale as language and country, such as en_US, the language
 * alone, or an empty string when SDL reports none.
 */
#include "backends/sdl_locale.h"

#include <SDL.h>

namespace engine {

std::string sdlPreferredLocale() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) {
        return "";
    }
    std::string first;
    if (locales[0].language != nullptr) {
        first = locales[0].language;
        if (locales[0].country != nullptr) {
            first += '_';
            first += locales[0].country;
        }
    }
    SDL_free(locales);
    return first;
}

}  // namespace engine
