#pragma once
// SDL events into the engine's input state, in its conventions (pixels, origin bottom-left).
#include <string>

union SDL_Event;

namespace eng {

class Input;

// Window points to drawable pixels, for high-DPI screens.
struct WindowScale {
    float x = 1, y = 1;
    int drawable_height = 720;
};

// The engine's name of an SDL key code ("a", "escape", "left shift", "f11"...).
std::string key_name(int sdl_keycode);
// Applies one event to the input state; false when the event is not an input event.
bool feed_input(const SDL_Event& e, Input& input, const WindowScale& scale, int drawable_width);

}  // namespace eng
