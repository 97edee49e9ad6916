/*
 * Counts SDL's touch devices between a reference-counted start and stop of video, so an open
 * window survives.
 */
#include "engine/app/window/touch_screen.h"

#include <SDL2/SDL.h>

namespace eng {

bool touch_screen_present() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const bool touch = SDL_GetNumTouchDevices() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return touch;
}

}  // namespace eng
