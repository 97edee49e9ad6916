/*
 * Turns SDL's keyboard, mouse, wheel and finger events into calls on the engine's Input. Positions
 * go from window points with y down, or from finger fractions, to drawable pixels with y up, using
 * the scale the caller measured. A handled event type returns true even when the event is dropped
 * on purpose, as key repeats are.
 */
#include "engine/app/window/window_input.h"

#include <algorithm>
#include <cctype>

#include <SDL2/SDL.h>

#include "engine/input/input.h"

namespace eng {

std::string key_name(int code) {
    // SDL's names lower-cased are the engine's: "Left Shift" -> "left shift", "F11" -> "f11".
    std::string n = SDL_GetKeyName(static_cast<SDL_Keycode>(code));
    // The unsigned char parameter matters: names can hold UTF-8 bytes, and tolower is undefined
    // for negative values other than EOF.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return n;
}

bool feed_input(const SDL_Event& e, Input& in, const WindowScale& s, int drawable_width) {
    auto to_pixels = [&](float x, float y) { return vec2(x * s.x, static_cast<float>(s.drawable_height) - y * s.y); };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) return true;
            in.key_event(key_name(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            return true;
        case SDL_MOUSEMOTION:
            // SDL also imitates a mouse from touches; the fingers are handled below, so taking
            // both would count a touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            if (SDL_GetRelativeMouseMode()) {
                // A locked pointer stays put; its motion still moves the engine's pointer.
                in.mouse_move(in.mousePosition() + vec2(static_cast<float>(e.motion.xrel) * s.x,
                                                        -static_cast<float>(e.motion.yrel) * s.y));
            } else {
                in.mouse_move(to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            MouseButton b = MouseButton::Left;
            if (e.button.button == SDL_BUTTON_RIGHT) b = MouseButton::Right;
            else if (e.button.button == SDL_BUTTON_MIDDLE) b = MouseButton::Middle;
            else if (e.button.button != SDL_BUTTON_LEFT) return true;
            // While the pointer is locked its window position means nothing, so only the button is
            // passed on.
            if (!SDL_GetRelativeMouseMode())
                in.mouse_move(to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            in.mouse_button_event(b, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            float y = static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            in.wheel_event(y);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window from the top left: (0.25, 0.25) on 1920
            // x 1080 pixels is (480, 810).
            const vec2 p(e.tfinger.x * static_cast<float>(drawable_width),
                         (1.f - e.tfinger.y) * static_cast<float>(s.drawable_height));
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            // The mask keeps the low 31 bits, so the 64-bit id fits an int and is not negative.
            in.touch_event(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase, p);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace eng
