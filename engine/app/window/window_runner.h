#pragma once
// The desktop window (SDL2 + OpenGL 3.3 core): opens it, feeds input, draws, runs the frames.
#include <functional>

#include "engine/app/app.h"

struct SDL_Window;
union SDL_Event;

namespace eng {

// Where the UI drawing backend joins in while the window is open.
struct WindowHooks {
    std::function<void(SDL_Window* window, void* gl_context)> opened;
    // Sees every event first; true keeps it from the game (the UI took it).
    std::function<bool(const SDL_Event& event)> event;
    // Draws over the finished scene, into the image that is shown and captured (pixels).
    std::function<void(int width, int height)> draw_ui;
    std::function<void()> closing;
};

// The process's hooks; set them before the window opens.
WindowHooks& window_hooks();

// The runner to hand to set_window_runner(). Exit codes: 5 no video, 6 no OpenGL 3.3, 7 renderer failed.
WindowRunner sdl_window_runner();

}  // namespace eng
