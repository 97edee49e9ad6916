#pragma once
// The desktop window (SDL2 + OpenGL 3.3 core): opens it, feeds input, draws, runs the frames.
#include <memory>

namespace eng {

class WindowBackend;

// A fresh window backend; its window opens in run() and closes when run() returns.
std::shared_ptr<WindowBackend> make_sdl_window();

}  // namespace eng
