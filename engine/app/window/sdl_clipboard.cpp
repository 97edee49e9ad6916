#include "engine/app/window/sdl_clipboard.h"

#include <SDL2/SDL.h>

namespace eng {

namespace {
// SDL's clipboard needs its video part, which is up exactly while the window is.
bool window_open() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
}  // namespace

std::string SdlClipboard::text() {
    if (!window_open()) return closed_.text();
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    SDL_free(t);
    return s;
}

void SdlClipboard::set_text(const std::string& text) {
    if (!window_open()) closed_.set_text(text);
    else SDL_SetClipboardText(text.c_str());
}

}  // namespace eng
