#include "engine/app/window/system_language.h"

#include <SDL2/SDL.h>

namespace eng {

std::string sdl_system_language() {
    // SDL reads the platform's settings (LANGUAGE, LC_ALL, LANG on Linux); no subsystem is needed.
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string out;
    if (locales[0].language) {
        out = locales[0].language;
        if (locales[0].country) out += std::string("_") + locales[0].country;
    }
    SDL_free(locales);
    return out;
}

}  // namespace eng
